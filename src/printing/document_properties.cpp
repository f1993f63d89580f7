#include "printing/document_properties.h"

#include "platform/base/text.h"

namespace virmo::printing {
namespace {

/// Each name in the comma list of a group gets the group's value.
db::Values one_by_one(const db::Values& groups) {
    db::Values properties;
    for (const auto& [names, value] : groups) {
        for (const std::string& name : text::list_items(names)) properties.set(name, value);
    }
    return properties;
}

}  // namespace

db::Values invoice_properties() {
    return one_by_one({
        // Numbers and keys.
        {"faktura, doklad, pdoklad", ""},           // document number, its number and key in the register
        {"objednavka, obj_orig", ""},               // our and the customer's order number
        {"dod_list, dod_list_tmp", ""},             // delivery-note number
        {"zfaktura, fadobro", ""},                  // advance invoice, credited invoice
        {"dobropis", false},                        // it is a credit note
        {"nfakopia", 0},                            // copy number
        {"jcd, inykluc", ""},                       // customs declaration, another key
        {"id_dl, id_obj, id_objed, id_predd", ""},  // keys of the delivery note, orders and advance
        {"id_rozvoz", ""},                          // key of the delivery run
        {"id_rozvpor, id_exped", 0},                // place in that run, key of the dispatch
        {"eoid, fid, predi", ""},                   // identifiers for goods tracking
        {"ttt_fid_cskl, ttt_fid_skl", ""},          // the same of the warehouses
        {"ttt_fid_part, ttt_eoid_part", ""},        // the same of the partner

        // Dates.
        {"datum, datsplat, dattermin", Date()},        // date, due date, deadline
        {"datpotvrd, datpovol, obj_ordatum", Date()},  // of confirmation, permission, the customer's order
        {"datvyst, datzdpln, datpost", ""},            // of issue, taxable supply, posting
        {"castermin", ""},                             // time of the deadline

        // Payment.
        {"ksymbol, vsymbol", ""},                 // constant and variable symbol
        {"splatnost, spuhrady", ""},              // due term, way of payment
        {"formauhrady", "Prevodný príkaz"},       // payment form as printed
        {"forma_uhr", "P"},                       // its code
        {"banka, b_sidlo, b_swift, b_bic", ""},   // the bank, its seat and codes
        {"cislouctu, ucet, b_iban", ""},          // account number
        {"kba_nazov, kba_sidlo, kba_swift", ""},  // correspondent bank: name, seat, code
        {"bysquare_code", ""},                    // text of the payment QR code

        // The partner.
        {"partner, fapartner, pskupina", ""},         // partner, invoiced partner, partner group
        {"prpartner, prnazov, prmeno, prident", ""},  // recipient: code, name, person, identification
        {"pradresa, prmesto, prpsc", ""},             // address, town, postcode
        {"prstat, prstatkod", ""},                    // country and its code
        {"telefon, telefax, e_mail", ""},             // telephone, fax, e-mail
        {"kontakt, id_partkontakt", ""},              // contact person and key
        {"part_vp", false},                           // member of the loyalty programme
        {"part_vpb", 0},                              // points in it
        {"dod_miesto, dod_kontakt, dod_ine", ""},     // delivery: place, contact, other
        {"cexpfirma, cexpadresa", ""},                // dispatch addressee: firm, address
        {"cexpmesto, cexppsc", ""},                   // town, postcode
        {"cexpspvyplat", "PP"},                       // how the postage is paid

        // People and texts.
        {"vystavil, vyskladnil, technik", ""},     // issued by, issued from stock by, technician
        {"prebral, prebral_op, prebral_spz", ""},  // received by, identity card, vehicle
        {"prebral_ok", false},                     // receipt is confirmed
        {"txtzahlavie, txtpata", ""},              // header and footer text
        {"poznamka", std::string(30, ' ')},        // note
        {"poznfull, ine1", ""},                    // whole note, other text
        {"textbezdane", "Oslobodené od dane"},     // text of a supply exempt from VAT
        {"textdatdph", "Dátum dodania"},           // label of the date of supply

        // Organisation.
        {"stredisko, stredisko_nazov", ""},           // cost centre and its name
        {"zakazka, zakazka_nazov", ""},               // job and its name
        {"zakazka_objed, zakazka_hz0", ""},           // its order and main job
        {"sklad, sklad_nazov", ""},                   // warehouse and its name
        {"csklad, csklad_nazov", ""},                 // the other warehouse
        {"kasa, stol, pdarezim", ""},                 // cash register, table, mode of the handheld
        {"rozvoz, spdopravy", ""},                    // delivery run, mode of transport
        {"druhobratu, druhobr_nazov", ""},            // kind of turnover and its name
        {"obj_spprijatia, obj_typ, obj_status", ""},  // order: how received, type, status
        {"druhceny", "NC"},                           // price kind
        {"lsarza", false},                            // batch numbers are printed
        {"jazyk_fa, jazyk_pol", ""},                  // language of the document and of its lines
        {"cexport", "SK"},                            // country of export

        // Amounts in the home currency.
        {"cena_0, cena_1, cena_2", 0},               // bases at the zero, first and second VAT rate
        {"dan_1, dan_2", 0},                         // VAT at the first and second rate
        {"dph1, dph2, dph1_pr, dph2_pr", 0},         // those rates
        {"cenabezdph, cenasdph, cenazaok", 0},       // total without VAT, with VAT, rounded
        {"cenabezdphbezzlavy", 0},                   // total without VAT before discount
        {"uhrada, preddavok, zaloha", 0},            // paid, advance, deposit
        {"preddph, preddzf", 0},                     // VAT of the advance, advance invoiced
        {"zlava, nzlava_1, nzlava_2, zlava_vp", 0},  // discounts
        {"postovne, vaha", 0},                       // postage, weight
        {"cena_tp, cenacelknc", 0},                  // further totals
        {"cena_0k, vsum0k, vssv", 0},                // further sums without VAT
        {"n_zrdanz, n_zrdand", 0},                   // withholding tax: base and tax
        {"lpoccsdph", false},                        // the prices include VAT

        // The same in the document's foreign currency.
        {"cena_0d, cena_1d, cena_2d", 0},         // bases
        {"dan_1d, dan_2d", 0},                    // VAT
        {"cenabezdphd, cenasdphd", 0},            // totals
        {"cenabezdphdbezzl, cenasdphdbezzl", 0},  // totals before discount

        // Deducted advances.
        {"zcena_0, zcena_1, zcena_2", 0},   // bases
        {"zdan_1, zdan_2", 0},              // VAT
        {"zfaktdph", ""},                   // their tax documents
        {"zvsum0k, zvssv, zprpod", 0},      // sums without VAT
        {"zvyvoz, zvzahra, zvzahraos", 0},  // exports and supplies abroad

        // Currency.
        {"menatl", "Sk"},          // its printed text
        {"kurz", 1},               // exchange rate
        {"ldevizy", false},        // it is a foreign one
        {"menakk", "EUR"},         // text of the second currency
        {"eur_kkurz", 30.1260_d},  // crowns to the euro
        {"eur_kcena", 0},          // amount in the second currency

        // Intrastat, and the Czech electronic sales records.
        {"druh_obch, reg_urc", ""},         // kind of transaction, region of destination
        {"dod_podm, druh_dopr", ""},        // delivery terms, mode of transport
        {"eetfik, eetbkp, eetdatcas", ""},  // the receipt's two codes and its time
        {"eetidprovoz", 0},                 // premises

        {"cursorname", ""},  // alias of the cursor of lines
    });
}

db::Values payment_order_properties() {
    return one_by_one({
        {"c_predlozil, c_miesto, c_rodcislo", ""},  // submitted by, place, birth number
        {"c_typpr, c_cislopr", ""},                 // type and number of the order
        {"dsplatnost, dvyst", ""},                  // due date, issue date
        {"ckodbanky, cbanka, cswift", ""},          // the bank's code, name and identifier
        {"cucet, cmena", ""},                       // account, currency
        {"ncelkom", 0},                             // total
        {"ciban", "IBAN kod uctu"},                 // the account's IBAN
        {"cbic", "BIC"},                            // the bank's BIC
    });
}

}  // namespace virmo::printing
