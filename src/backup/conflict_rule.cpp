/*
 * Decides whether an incoming row may overwrite the live one: `verdict_on` compares their change
 * stamps, and `kontrolaverzie` turns the verdict into `lpovolaktualizaciu`, asking the user where
 * the stamps leave it open.
 */
#include "backup/conflict_rule.h"

#include "backup/list_row.h"
#include "backup/zalohy.h"

namespace virmo::backup {
namespace {

constexpr int subordinate_terminal = 1;

/// Who changed a row last, and when.
struct Stamp {
    explicit Stamp(const db::Row& row)
        : user(row.has("uzivatel", Type::text) ? row.trimmed("uzivatel") : ""),
          time(row.has("caszmeny", Type::date_time) ? row.date_time("caszmeny") : DateTime()) {}

    friend bool operator==(const Stamp&, const Stamp&) = default;

    std::string user;
    DateTime time;
};

bool user_takes_the_incoming_row(runtime::Runtime& runtime) {
    const db::Cursor* list = runtime.session().find("datalist");
    const Value answer =
        runtime.open_form("e_aktkolizia", {list != nullptr ? listed_text(*list, "kluc") : ""});
    // Any answer but a number above 1 keeps the live row.
    return answer.is_number() && answer.number() > 1;
}

}  // namespace

Verdict verdict_on(const EngineProperties& engine, const db::Row& incoming, const db::Row& live) {
    // Comes before the test of `blok`, so an incoming row without the time field is taken whatever
    // the live row holds.
    if (!incoming.has("caszmeny", Type::date_time)) return Verdict::take;
    const Stamp theirs(incoming);
    const Stamp ours(live);
    if (engine.lkontrolujblok && live.has("blok", Type::logical) && live.flag("blok")) return Verdict::keep;
    if (theirs == ours) return Verdict::keep;

    // An incoming change of 10:00 against a live one of 9:00 is asked about, or taken at once on a
    // subordinate terminal. One of 8:00 is refused, except on that terminal when `cuseradmin`
    // contains its user.
    const bool is_later = theirs.time > ours.time;
    if (engine.ntypterminalu != subordinate_terminal) return is_later ? Verdict::ask : Verdict::keep;
    // An empty name is ruled out first, as it would be found in any text.
    const bool is_by_admin = !theirs.user.empty() && text::contains(engine.cuseradmin, theirs.user);
    return is_by_admin || is_later ? Verdict::take : Verdict::keep;
}

void zalohy::kontrolaverzie() {
    db::Session& session = runtime_.session();
    const Verdict verdict = verdict_on(*this, session["zdroj"], session[ciel]);
    // The form finds the live row in the current work area.
    const db::AreaGuard area(session);
    session.select(ciel);
    lpovolaktualizaciu =
        verdict == Verdict::ask ? user_takes_the_incoming_row(runtime_) : verdict == Verdict::take;
}

}  // namespace virmo::backup
