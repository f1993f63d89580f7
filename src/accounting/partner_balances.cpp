// The open balances of partners' invoices.

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/directories.h"
#include "frame/helpers.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/odbc/quoting.h"

namespace virmo::accounting {
namespace {

// Works out what partners owe from their issued and received invoices. InvoiceReader fetches the
// rows from local tables, the server or another installation's server, and Balances adds up their
// open amounts, with received invoices counted as negative. vypsaldo joins the two: for one
// partner it returns the balance and leaves the overdue part in npohlpospl, for a blank partner it
// writes every partner's debt into the partner table. The invoices it read stay in the session as
// _odbfa and _dodfa.
constexpr std::string_view local_columns =
    "pdoklad, partner, faktura, doklad, nazov, datum, dat_splat, cena, platba, storno, pnazov";
// The alias gives the date the same name that it has in the local columns.
constexpr std::string_view server_columns =
    "pdoklad, partner, faktura, doklad, nazov, dat_vyst AS datum, dat_splat, cena, platba, storno";

/// Its text is the address of another installation's server, which then knows a partner's issued invoices.
constexpr std::string_view remote_address_file = "belonix.xxx";

/// Reads the invoices of one partner, or of all, into private cursors.
class InvoiceReader {
public:
    // An empty partner stands for all partners in each of the queries.
    InvoiceReader(runtime::Runtime& runtime, std::string partner)
        : runtime_(runtime),
          session_(runtime.session()),
          partner_(std::move(partner)),
          on_server_(frame::oapp_or_defaults(runtime).lsql) {}

    std::unique_ptr<db::Cursor> issued() const {
        if (!on_server_) return local_issued();
        const std::string file = frame::in_installation(runtime_, remote_address_file);
        // The other server is asked only about a single partner; a run over all partners stays
        // with this one even when the file exists.
        if (!partner_.empty() && runtime_.files.is_file(file))
            return remote_issued(runtime_.files.read(file));
        return from_server(fmt::format("SELECT {} FROM odb_fakt", server_columns));
    }

    std::unique_ptr<db::Cursor> received() const {
        if (on_server_) return from_server("SELECT * FROM dod_fakt");
        return session_.make_copy(open_fresh(runtime_, "dod_fakt", "ucty"), of_partner());
    }

private:
    db::Where of_partner() const {
        const db::Where all = db::whole_table() && db::without_deleted();
        return partner_.empty() ? all : all && db::where("partner", partner_);
    }

    std::unique_ptr<db::Cursor> local_issued() const {
        const db::Cursor& invoices = open_fresh(runtime_, "odb_fakt", "ucty");
        db::Fields fields;
        for (const std::string& name : text::list_items(local_columns))
            fields.push_back(invoices.schema()[name]);
        std::unique_ptr<db::Cursor> copy = session_.make_cursor(fields);
        copy->append_all(invoices, of_partner());
        copy->top();
        return copy;
    }

    std::unique_ptr<db::Cursor> from_server(const std::string& select) const {
        return session_.make_copy(*(partner_.empty()
                                        ? query_server(runtime_, select)
                                        : query_server(runtime_, select + " WHERE partner = ?", {partner_})));
    }

    /// The server takes no parameters here. The statement holds the password, so its errors must not be
    /// shown.
    std::unique_ptr<db::Cursor> remote_issued(std::string_view address_file) const {
        using odbc::literal;
        // An address that is spread over several lines of the file is put together into one.
        const std::string address = text::trim(text::join(text::lines(address_file), ""));
        // The partner is quoted here, and the finished query is quoted once more below, because it
        // is itself a text argument of OPENROWSET.
        const std::string query = fmt::format("SELECT {} FROM tovrasq.dbo.odb_fakt WHERE partner = {}",
                                              server_columns, literal(partner_));
        return session_.make_copy(*query_server(
            runtime_,
            fmt::format("SELECT * FROM OPENROWSET('SQLOLEDB', {}; {}; {}, {}) AS remote_invoices",
                        literal(address), literal(text::trim(runtime_.variables.text("e_extuser"))),
                        literal(text::trim(runtime_.variables.text("e_extpass"))), literal(query))));
    }

    runtime::Runtime& runtime_;
    db::Session& session_;
    std::string partner_;
    bool on_server_;
};

/// What partners owe, by their codes.
struct Balances {
    // Codes are kept without trailing blanks, so that write_debts finds them with the same
    // trimming.
    std::map<std::string, Decimal> of_partner;
    Decimal total;

    /// Adds the open amounts of invoices that are not cancelled; with a date, of those due before it.
    void add(const db::Cursor& invoices, int sign, std::optional<Date> due_before) {
        invoices.scan({}, [&](const db::Row& invoice) {
            if (frame::emptydat(invoice.value("storno")) &&
                (!due_before || invoice.date("dat_splat") < due_before)) {
                // An invoice of 100 with 40 paid adds 60 when issued and -60 when received.
                const Decimal open = (invoice.number("cena") - invoice.number("platba")) * sign;
                of_partner[text::trim_right(invoice.text("partner"))] += open;
                total += open;
            }
            return true;
        });
    }
};

void write_debts(runtime::Runtime& runtime, Balances& balances) {
    db::Cursor& partners = open_fresh(runtime, "partner");
    // The guards act in reverse order on leaving: unsaved edits are taken back first, then the
    // buffering mode is restored, and the position last.
    const db::PositionGuard position(partners);
    const Finally buffering([&partners, before = partners.buffering()] { partners.set_buffering(before); });
    Finally take_back([&partners] { partners.revert(); });
    // The edits of a form that wait in the buffer are not ours to drop.
    if (partners.has_changes()) take_back.dismiss();

    partners.set_buffering(db::Buffering::optimistic_table);
    for (const db::Row& partner : partners.rows(db::whole_table())) {
        // A partner with no open invoice gets a zero entry here, which clears a debt left from
        // before.
        const Decimal& debt = balances.of_partner[text::trim_right(partner.text("partner"))];
        // Only rows whose debt differs are written, so the commit touches no others.
        if (partner.value("dlh") != Value(debt)) partners.set("dlh", debt);
    }
    partners.commit(db::Conflicts::override);
}

}  // namespace

// Zero is returned when the issued invoices cannot be read, and also after a run over all
// partners. No value means that the guarded part below failed.
std::optional<Decimal> data::vypsaldo(std::string_view partner, bool only_issued) {
    npohlpospl = 0;
    const Finally clear_notice([this] { runtime_.dialogs.clear_notice(); });
    const InvoiceReader reader(runtime_, text::trim_right(partner));

    std::unique_ptr<db::Cursor> read;
    if (!attempt([&] { read = reader.issued(); })) {
        // Otherwise the invoices of an earlier call could remain under this name.
        session().close("_odbfa");
        return 0;
    }
    const db::Cursor& issued = session().adopt("_odbfa", std::move(read));

    const Date today = runtime_.clock.today();
    // With a tolerance of 5 days on 20 March, an invoice is overdue if it was due before 15 March.
    const Date overdue_before = today.plus_days(-ntolerspl);
    std::optional<Decimal> result;
    runtime_.guarded([&] {
        Balances balances;
        if (!only_issued) {
            const db::Cursor& received = session().adopt("_dodfa", reader.received());
            // The limit is tomorrow, so that invoices due today are still included.
            balances.add(received, -1, ldf_splat ? std::optional(today.plus_days(1)) : std::nullopt);
        }
        // Copied between the two additions: both sums share the received invoices, while the
        // issued ones are added to each with its own date limit.
        Balances overdue = balances;
        balances.add(issued, 1, lof_splat ? std::optional(overdue_before) : std::nullopt);

        // For all partners npohlpospl stays at the zero set above.
        if (text::is_blank(partner)) {
            write_debts(runtime_, balances);
            result = 0;
        } else {
            overdue.add(issued, 1, overdue_before);
            npohlpospl = overdue.total;
            result = balances.total;
        }
    });
    return result;
}

}  // namespace virmo::accounting
