#include "frame/global_defaults.h"

namespace virmo::frame {

namespace {

struct Default {
    std::string_view names;
    Value value;
};

std::vector<Default> defaults(const runtime::Runtime& runtime) {
    const Date today = runtime.clock.today();
    return {
        // The buttons of the toolbar.
        {"ltlbtop, ltlbbott, ltlbnext, ltlbback, ltlbkon, ltlbsave, ltlbundo", false},
        {"ltlbnew, ltlbedit, ltlbdel, ltlbhla, ltlbprop, ltlbndup, ltlbexp", false},

        // The program.
        {"cdabaini", text::left(runtime.program_name, 5) + "INI"},  // its own settings set
        {"coindex", "L"},
        {"lerror, lcijeform", false},
        {"e_siet", true},
        {"e_updwar", 2},
        {"e_stylvm, e_stylw8", false},  // the suite's own looks
        {"e_prnofs", false},            // the main window keeps its position
        {"pfilter", ""},                // condition of the current browse

        // Exports and printing.
        {"e_expsiet", 1},
        {"e_expmail", true},                    // an export offers an e-mail
        {"e_prdefa, e_prfakt, e_prdlpr", " "},  // printers
        {"e_prfados, e_prdldos, e_prdla5", false},
        {"e_protaz", true},
        {"ctitlereport", ""},
        {"rvar", false},  // becomes the object of a report's variables

        // The company.
        {"druc", "P"},  // double-entry bookkeeping
        {"lpodv", true},
        {"ljedn", false},
        {"p_uct", "N"},  // layout of the financial statements
        {"llarchiv", false},
        {"strd, zak", false},  // it keeps cost centres, orders
        {"e_mzdvz, xvelzavod, e_colny, e_vmkom, lalk, ldoch", false},
        {"e_region", "SK"},
        {"e_mena", "EUR"},
        {"e_jazyk", "  "},
        {"e_pocdm", 2},

        // VAT.
        {"ldph", true},  // the company is a payer
        {"dph1", 10},
        {"dph2", 20},
        {"dph3", 5},
        {"dph1a, dph1s", 99},

        // The working period.
        {"e_rok", today.year()},
        {"e_mesiac", " "},
        {"zac_ob, zac_ob2", Date(today.year(), 1, 1)},
        {"kon_ob, kon_ob2", today},
    };
}

void set_when_empty(expr::Variables& variables, std::string_view name, const std::string& value) {
    if (text::is_blank(variables.text(name))) variables.set(name, value);
}

}  // namespace

void declare_global_defaults(runtime::Runtime& runtime) {
    expr::Variables& variables = runtime.variables;
    for (const auto& [names, value] : defaults(runtime)) {
        for (const std::string& name : text::list_items(names)) variables.set(name, value);
    }

    std::string start = runtime.files.current_directory();
    if (start.ends_with('\\')) start.pop_back();
    set_when_empty(variables, "e_cesta", start);
    set_when_empty(variables, "e_mech", start.substr(0, 2));
    set_when_empty(variables, "e_expdrive", "");
    if (!variables.holds("lciniesamapp", Type::logical)) variables.set("lciniesamapp", false);
}

}  // namespace virmo::frame
