// The merge reads the live table once, to learn where the incoming keys lie, and so needs no index. It holds
// the table's writer lock meanwhile, except while the user is asked.
//
// On SQL Server nothing is locked. All that one key changes is one commit there, so a document whose new
// lines the server refuses keeps its old ones, and the merge goes on with the next key.

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "backup/conflict_rule.h"
#include "backup/receiving.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/db/row_expression.h"
#include "platform/db/transaction.h"
#include "platform/odbc/server_error.h"

namespace virmo::backup {
namespace {

// The incoming rows.

/// The names of the fields that hold one warehouse's stock.
std::vector<std::string> warehouse_fields(runtime::Runtime& runtime) {
    std::vector<std::string> names;
    if (const db::Cursor* sklady = frame::opendbf(runtime, "sklady", {.select = false})) {
        for (const db::Row& row : sklady->collect(db::without_deleted()))
            names.push_back(text::lower("sklad" + row.trimmed("sklad")));
    }
    return names;
}

/// Drops what each installation keeps for itself: row ids and row versions.
void drop_local_fields(db::Cursor& incoming) {
    const auto is_local = [](const db::Field& field) {
        return field.name == "id_riadok" || field.name.starts_with("f_timestam");
    };
    db::Fields fields = incoming.schema().fields();
    if (std::erase_if(fields, is_local) > 0) incoming.restructure(fields);
}

/// Stock levels stay as each installation counted them, unless the copy's are asked for. A card that is
/// updated keeps its total and its level in each warehouse; a new card starts without the levels.
struct StockLevels {
    std::vector<std::string> kept_on_update;
    db::Values blank_on_insert;
};

StockLevels stock_levels(const zalohy& engine, db::Cursor& live, const std::string& copy_name) {
    StockLevels levels;
    if (engine.lsklstavy || !text::starts_ignoring_case(copy_name, "DRUH_SKL")) return levels;
    levels.kept_on_update = warehouse_fields(engine.runtime());
    levels.kept_on_update.emplace_back("stav");
    std::erase_if(levels.kept_on_update, [&](const std::string& name) { return !live.has(name); });

    const db::PositionGuard position(live);
    live.go_to_end();
    for (const db::Values::Entry& blank : live.values()) {
        if (blank.name.starts_with("stav")) levels.blank_on_insert.set(blank.name, blank.value);
    }
    return levels;
}

void widen_partner_codes(runtime::Runtime& runtime, db::Cursor& incoming) {
    constexpr int narrow = 4, wide = 6;
    if (frame::oapp_or_defaults(runtime).npmpartner != wide || !incoming.has("partner", Type::text)) return;
    db::Field partner = incoming.schema()["partner"];
    if (partner.in_memo_file() || partner.width >= wide) return;

    const int old_width = std::exchange(partner.width, wide);
    incoming.change_field(partner);
    if (old_width != narrow) return;
    incoming.update_all({}, [](db::Cursor& row) {
        if (const std::string code = row.trimmed("partner"); !code.empty()) row.set("partner", "00" + code);
    });
}

/// The cursor `zdroj`: the copy's rows as the live table is to get them, those of one parent together.
db::Cursor& read_incoming(const zalohy& engine, const std::string& path, const db::Cursor& live) {
    db::Session& session = engine.runtime().session();
    std::unique_ptr<db::Cursor> copy = session.open_private(path);
    if (auto renamed = with_tree_key_of(live, *copy)) copy = std::move(renamed);
    if (!text::is_blank(engine.cnkluc)) copy->sort_by({{engine.cnkluc}});
    db::Cursor& incoming = session.adopt("zdroj", session.make_copy(*copy, db::without_deleted()));
    drop_local_fields(incoming);
    widen_partner_codes(engine.runtime(), incoming);
    return incoming;
}

/// Writing a single row would cut a text that is too long, and a cut key names another row.
void require_room(const db::Cursor& incoming, const db::Cursor& live) {
    db::Fields narrower = live.schema().fields();
    std::erase_if(narrower, [&](const db::Field& field) {
        return field.in_memo_file() || !incoming.has(field.name, Type::text) ||
               incoming.schema()[field.name].width <= field.width;
    });
    if (!narrower.empty()) live.session().make_cursor(narrower)->refill(incoming);
}

// The live rows.

/// Keys are equal whatever blanks surround them.
std::string identity_of(const Value& key) {
    return key.is_text() ? identity_key(text::trim(key.text())) : identity_key(key);
}

bool is_unique(const db::Tag& tag) {
    return tag.kind == db::TagKind::primary || tag.kind == db::TagKind::candidate;
}

bool is_unique_by(const db::Cursor& table, std::string_view key) {
    return std::ranges::any_of(table.tags(), [&](const db::Tag& tag) {
        return is_unique(tag) && text::equal_ignoring_case(text::trim_view(tag.expression), key);
    });
}

/// Tells most keys that are not among some others without looking them up: the live table is mostly far
/// larger than the copy, and the lookups of the keys that the copy lacks would miss the cache each time.
class HashFilter {
public:
    explicit HashFilter(std::int64_t keys) : bits_(std::bit_ceil(static_cast<std::size_t>(keys) * 16 + 64)) {}

    void add(std::size_t hash) { bits_[hash & (bits_.size() - 1)] = true; }
    bool may_hold(std::size_t hash) const { return bits_[hash & (bits_.size() - 1)]; }

private:
    std::vector<bool> bits_;
};

/// What the live table has for one incoming key.
struct Counterpart {
    std::vector<db::RecordNumber> rows;      ///< of that key, deleted or not
    std::vector<db::RecordNumber> document;  ///< of the document of that key
    bool met = false;                        ///< the walk has come to the key before
    db::RecordNumber found = 0;              ///< the first of `rows` that stays
    db::RecordNumber vacated = 0;            ///< a deleted one that still holds the key in a unique tag
};

class Merge {
public:
    Merge(zalohy& engine, db::Cursor& incoming, db::Cursor& live, const std::string& own_key,
          const std::string& copy_name)
        : engine_(engine),
          incoming_(incoming),
          live_(live),
          key_(text::trim(text::is_blank(engine.cnkluc) ? own_key : engine.cnkluc)),
          incoming_key_(live.session(), key_, "zdroj"),
          live_key_(live.session(), key_, live.alias()),
          is_journal_(text::starts_ignoring_case(copy_name, "PDENNIK")),
          is_order_items_(text::starts_ignoring_case(copy_name, "O_POLOZKY")),
          is_keyed_by_document_(text::equal_ignoring_case(key_, "pdoklad")),
          in_groups_(!text::is_blank(engine.cnkluc) || is_keyed_by_document_ ||
                     (is_order_items_ && text::equal_ignoring_case(key_, "id_obj"))),
          replaces_documents_(!engine.laktlennove && live.has("pdoklad", Type::text)),
          replaces_groups_(in_groups_ && (!engine.laktlennove || is_order_items_)),
          has_unique_keys_(is_unique_by(live, key_)),
          has_unique_documents_(is_unique_by(live, "pdoklad")),
          levels_(stock_levels(engine, live, copy_name)) {}

    void run() {
        if (!is_on_server()) batch_.emplace(live_);
        if (wants_row_keys(live_.session())) give_row_keys(incoming_, live_);
        find_counterparts();
        for (incoming_.top(); !incoming_.at_end();) is_on_server() ? send_next_key() : take_next();
        if (batch_) batch_->commit();
        if (!refusals_.empty()) {
            fail(Errc::connection, "Počet záznamov a dokladov, ktoré server odmietol: {}. {}",
                 refusals_.size(), refusals_.front());
        }
    }

private:
    bool is_on_server() const { return live_.kind() == db::CursorKind::server; }

    void send_next_key() {
        const Value key = incoming_key_.value(incoming_);
        do {
            take_next();
        } while (in_groups_ && !incoming_.at_end() &&
                 identity_of(incoming_key_.value(incoming_)) == identity_of(key));

        try {
            live_.commit();
        } catch (const Error& error) {
            if (odbc::is_lost_connection(error)) throw;
            live_.revert();
            Counterpart& counterpart = *counterpart_of(key);
            counterpart = {counterpart.rows, counterpart.document};
            refusals_.push_back(
                fmt::format("{}: {}", text::trim(engine_.runtime().formats.to_text(key)), error.what()));
        }
    }

    void find_counterparts() {
        counterparts_.reserve(static_cast<std::size_t>(incoming_.record_count()));
        incoming_.scan({}, [this](const db::Row& row) {
            const std::string identity = identity_of(incoming_key_.value(row));
            seen_.add(counterparts_.hash_function()(identity));
            counterparts_.try_emplace(identity);
            return true;
        });
        live_.scan(db::whole_table() && db::with_deleted(), [this](const db::Row& row) {
            if (Counterpart* same = counterpart_of(live_key_.value(row))) same->rows.push_back(row.record());
            if (!replaces_documents_ || row.deleted()) return true;

            // Rows that belong to no document are not a document of their own.
            const std::string document = row.trimmed("pdoklad");
            Counterpart* same = document.empty() ? nullptr : counterpart_of(document);
            if (same != nullptr) same->document.push_back(row.record());
            return true;
        });
    }

    Counterpart* counterpart_of(const Value& key) {
        const std::string identity = identity_of(key);
        const std::size_t hash = counterparts_.hash_function()(identity);
        if (!seen_.may_hold(hash)) return nullptr;
        const auto known = counterparts_.find(identity);
        return known == counterparts_.end() ? nullptr : &known->second;
    }

    /// Takes the current incoming row, or the run of rows that it begins, and moves on.
    void take_next() {
        const Value key = incoming_key_.value(incoming_);
        if (key.is_null()) return advance();
        engine_.progress.cteplomer = engine_.runtime().formats.to_text(key);

        Counterpart& counterpart = *counterpart_of(key);
        if (!std::exchange(counterpart.met, true)) make_way(counterpart, key);
        if (counterpart.found == 0) return insert_run(counterpart);
        if (!engine_.laktlennove) update(counterpart.found);
        advance();
    }

    void advance() {
        engine_.progress.step();
        incoming_.next();
    }

    /// Removes what the incoming rows of a key replace, and notes what is left.
    void make_way(Counterpart& counterpart, const Value& key) {
        for (const db::RecordNumber record : counterpart.document) retire(record);
        for (const db::RecordNumber record : counterpart.rows) {
            live_.go(record);
            if (replaces_groups_ && !live_.deleted()) live_.erase();
            if (!live_.deleted()) {
                counterpart.found = record;
                return;
            }
            if (has_unique_keys_ && identity_of(live_key_.value(live_)) == identity_of(key))
                counterpart.vacated = record;
        }
    }

    /// Deletes a row of a replaced document under a key that begins with "del". In a register that key may be
    /// taken by an earlier version; the row then keeps its own, and its successor moves into it.
    void retire(db::RecordNumber record) {
        live_.go(record);
        if (live_.deleted()) return;
        const std::string key = "del" + text::mid(live_.text("pdoklad"), 3);
        const bool is_taken =
            has_unique_documents_ && live_.first(db::where("pdoklad", key) && db::with_deleted());
        if (!is_taken) live_.set("pdoklad", key);
        live_.erase();
    }

    void update(db::RecordNumber record) {
        live_.go(record);
        if (!may_update()) return;
        db::Values kept;
        for (const std::string& name : levels_.kept_on_update) kept.set(name, live_.value(name));
        live_.set_from(incoming_, kept);
    }

    bool may_update() {
        if (!engine_.lkontrolaverzie) return true;
        const bool lets_go = batch_ && verdict_on(engine_, incoming_, live_) == Verdict::ask;
        if (lets_go) batch_->commit();
        engine_.kontrolaverzie();
        if (lets_go) batch_.emplace(live_);
        return engine_.lpovolaktualizaciu;
    }

    /// The lines of a journal document and the items of an order come in together. An order has one kind of
    /// work, that of its first item.
    void insert_run(Counterpart& counterpart) {
        const char* shared_field = is_journal_ ? "pdoklad" : is_order_items_ ? "id_obj" : nullptr;
        const Value shared = shared_field != nullptr ? incoming_.value(shared_field) : Value();
        db::Values of_the_run = levels_.blank_on_insert;
        if (is_order_items_ && incoming_.has("typprace") && live_.has("typprace"))
            of_the_run.set("typprace", incoming_.value("typprace"));
        do {
            insert(counterpart, of_the_run);
            advance();
        } while (shared_field != nullptr && !incoming_.at_end() && incoming_.value(shared_field) == shared);
    }

    void insert(Counterpart& counterpart, const db::Values& others) {
        if (counterpart.vacated == 0) {
            live_.append_from(incoming_, others);
        } else {
            live_.go_to_end();
            const db::Values blank = live_.values().erase("id_riadok");
            live_.go(std::exchange(counterpart.vacated, 0));
            live_.set(blank);
            live_.set_from(incoming_, others);
            live_.recall();
        }
        if (!is_on_server()) live_.commit_row();
        if (!in_groups_) counterpart.found = live_.record();
    }

    zalohy& engine_;
    db::Cursor& incoming_;
    db::Cursor& live_;
    const std::string key_;
    const db::RowExpression incoming_key_;
    const db::RowExpression live_key_;

    const bool is_journal_;
    const bool is_order_items_;
    const bool is_keyed_by_document_;
    /// A key stands for a group of rows, which is taken or skipped whole.
    const bool in_groups_;
    const bool replaces_documents_;
    const bool replaces_groups_;
    const bool has_unique_keys_;
    const bool has_unique_documents_;
    const StockLevels levels_;

    std::unordered_map<std::string, Counterpart> counterparts_;
    HashFilter seen_{incoming_.record_count()};
    std::optional<db::Batch> batch_;
    std::vector<std::string> refusals_;
};

}  // namespace

void zalohy::table_aktual(const std::string& ckluc, const std::string& copy_name, const std::string& alias) {
    ciel = text::trim(alias);
    const std::optional<std::string> path = find_copy(*this, copy_name);
    if (!path) return;
    announce_copy(*this, copy_name);

    db::Session& session = runtime_.session();
    LiveTable live(runtime_, ciel, *path, db::Sharing::shared);
    const Finally close_incoming([&] { session.close("zdroj"); });
    db::Cursor& incoming = read_incoming(*this, *path, *live);
    require_room(incoming, *live);

    progress.start(incoming.record_count());
    progress.cteplomer = copy_name;
    Merge(*this, incoming, *live, ckluc, copy_name).run();
    live.close();
}

}  // namespace virmo::backup
