/*
 * Gives a new `data` object the settings in force, keeping the declared defaults for rates and
 * zero-line dropping where a variable is absent, and answers where data live and which alias is
 * meant.
 */
#include "accounting/data.h"

#include "frame/startapp.h"

namespace virmo::accounting {

data::data(runtime::Runtime& runtime) : runtime_(runtime) {
    const expr::Variables& variables = runtime.variables;
    dph1 = variables.number("dph1", dph1);
    dph2 = variables.number("dph2", dph2);
    if (variables.flag("u_cjazyk") && !text::is_blank(variables.text("u_jazyky"))) {
        cjazyk1 = variables.text("u_cjdefa");
    }
    nuluj_0 = variables.flag("u_roznul", nuluj_0);
}

bool data::on_server() const {
    return frame::oapp_or_defaults(runtime_).lsql;
}

bool data::on_server(const db::Cursor& cursor) const {
    // Both conditions count: a cursor that is not of the server kind is treated as local even when
    // the company is on SQL Server.
    return on_server() && cursor.kind() == db::CursorKind::server;
}

std::string data::alias_or_main(std::string_view calias) const {
    return text::trim(calias.empty() ? form.calias : calias);
}

}  // namespace virmo::accounting
