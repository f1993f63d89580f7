// Posting a batch of stock or asset documents straight into a journal and its register.

#include <map>
#include <span>

#include "accounting/data.h"
#include "frame/opendbf.h"
#include "frame/server_road.h"
#include "platform/db/transaction.h"
#include "platform/odbc/connection.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

constexpr std::string_view receipt = "IDSP", issue = "IDSV", asset = "IDIM";

using Rows = std::span<const db::Row>;

std::string key_of(const db::Row& row) {
    return text::trim_right(row.text("pdoklad"));
}

// The letter in `pr_vyd` decides. For other letters the row's own `typobratu` is taken, and a row
// without that column gives an empty type.
std::string stock_type(const db::Row& row) {
    const std::pair<std::string_view, std::string_view> types[] = {
        {"P", receipt}, {"V", issue}, {"R", "IDSR"}, {"H", asset}};
    for (const auto& [letter, type] : types) {
        if (row.trimmed("pr_vyd") == letter) return std::string(type);
    }
    return row.has("typobratu") ? row.trimmed("typobratu") : "";
}

db::Values entry(const db::Row& row, const char* account, const char* counter, Decimal debit,
                 Decimal credit) {
    return {{"ucet", row.text(account)}, {"suv_ucet", row.text(counter)}, {"ma_dat", debit}, {"dal", credit}};
}

db::Values debit_of(const db::Row& row, const Decimal& amount) {
    return entry(row, "ucet", "suv_ucet", amount, 0);
}

// The mirror of `debit_of`: the two accounts change places as well as the sides. A row of 100 with
// `ucet` 112 and `suv_ucet` 321 gives a debit of 100 on 112 and a credit of 100 on 321.
db::Values credit_of(const db::Row& row, const Decimal& amount) {
    return entry(row, "suv_ucet", "ucet", 0, amount);
}

// Takes the accounts from the first row, so `rows` must not be empty.
db::Values summary_of(Rows rows, std::string_view type) {
    Decimal total;
    for (const db::Row& row : rows) total += row.number("suma");

    const db::Row& first = rows.front();
    if (type == receipt) return debit_of(first, total).set("nazov", "Príjem do skladu");
    if (type == issue) return credit_of(first, total).set("nazov", "Výdaj zo skladu");
    return entry(first, "ucet", "suv_ucet", 0, total);
}

/// Fills the buffers of the tables, and commits them together.
class BatchWriter {
public:
    /// `stock_documents` is null outside the warehouse.
    BatchWriter(db::Cursor& journal, db::Cursor& documents, db::Cursor* stock_documents)
        : journal_(journal), documents_(documents), stock_documents_(stock_documents) {
        // The register goes first: on a server, its key stops a second posting before any line is stored.
        tables_ = {&documents, &journal};
        if (stock_documents != nullptr) tables_.push_back(stock_documents);
        // With table buffering, appended and changed rows stay in the buffers until `commit`
        // stores them.
        for (db::Cursor* table : tables_) table->set_buffering(db::Buffering::optimistic_table);
    }
    ~BatchWriter() {
        // What a rolled-back server transaction had taken is gone from the server, though not from the
        // cursors.
        const bool is_taken_back = server_ != nullptr && !is_committed_;
        // Runs after success as well as failure and leaves the tables in row buffering. Each table
        // has an attempt of its own, so that an error with one does not keep the others from being
        // restored.
        for (db::Cursor* table : tables_) {
            attempt([&] {
                table->revert();
                if (is_taken_back) table->requery();
                table->set_buffering(db::Buffering::optimistic_row);
            });
        }
    }

    // Fills the buffers only; nothing is stored before `commit`. The rows of a document must stand
    // next to each other, because a change of key is what starts a new register row.
    void post(Rows batch, bool summarised, std::int64_t first_key, runtime::Progress& progress) {
        next_key_ = first_key;
        std::map<std::string, Decimal> totals;
        for (const db::Row& row : batch) totals[key_of(row)] += row.number("suma");

        for (std::size_t at = 0, end = 0; at < batch.size(); at = end) {
            const db::Row& row = batch[at];
            const std::string key = key_of(row);
            type_ = stock_documents_ != nullptr ? stock_type(row) : asset;
            mark_posted(row);
            if (at == 0 || key_of(batch[at - 1]) != key) documents_.append_from(row, {{"typobratu", type_}});

            end = at + 1;
            // A document with a single row has a total equal to that row's sum and gets the plain
            // pair of lines. Rows of 30 and 70 have a total of 100, which differs from 30, so they
            // are posted together as a split.
            if (summarised && totals[key] != row.number("suma")) {
                while (end < batch.size() && key_of(batch[end]) == key) ++end;
                post_split(batch.subspan(at, end - at));
            } else {
                add_line(row, debit_of(row, row.number("suma")));
                add_line(row, credit_of(row, row.number("suma")));
            }
            // `end` is also the number of rows done so far, including those that a split took at
            // once.
            progress.nteplomer = static_cast<std::int64_t>(end);
        }
    }

    /// `server` is the connection of the tables of a company on SQL Server, null for one in a directory.
    void commit(odbc::Connection* server) {
        // Remembered before anything can fail, since the destructor needs it to decide whether the
        // cursors must be requeried.
        server_ = server;
        db::Transaction transaction(journal_.session());
        std::optional<odbc::Transaction> on_the_server;
        if (server != nullptr) on_the_server.emplace(*server);
        for (db::Cursor* table : tables_) {
            // The posted flag is written over other users' changes to the stock document, while a
            // conflict in the register or the journal stops the whole batch.
            table->commit(table == stock_documents_ ? db::Conflicts::override : db::Conflicts::fail);
        }
        if (on_the_server) on_the_server->commit();
        transaction.commit();
        // Set only after both transactions are through; an exception on the way leaves it false.
        is_committed_ = true;
    }

private:
    void mark_posted(const db::Row& row) {
        // Rows marked "H" and batches outside the warehouse have no stock document to flag.
        if (stock_documents_ == nullptr || row.trimmed("pr_vyd") == "H") return;
        if (stock_documents_->find("id_dl", key_of(row))) stock_documents_->set("zauct", true);
    }

    void post_split(Rows rows) {
        add_line(rows.front(), summary_of(rows, type_));
        // The details go on the side opposite to the summary. A receipt with rows of 30 and 70 has
        // one debit of 100 against credits of 30 and 70; an issue has one credit against debits.
        const auto detail = type_ == receipt ? credit_of : debit_of;
        for (const db::Row& row : rows) add_line(row, detail(row, row.number("suma")));
    }

    void add_line(const db::Row& row, db::Values values) {
        // Only a row that brings no key, or the key 0, uses up one of the new keys.
        if (!row.has("primkey") || row.integer("primkey") == 0) values.set("primkey", next_key_++);
        journal_.append_from(row, values.set("typobratu", type_));
    }

    db::Cursor& journal_;
    db::Cursor& documents_;
    db::Cursor* stock_documents_;
    std::vector<db::Cursor*> tables_;
    std::string type_;
    std::int64_t next_key_ = 0;
    odbc::Connection* server_ = nullptr;
    bool is_committed_ = false;
};

}  // namespace

bool data::vytvordenine() {
    const db::Cursor* predpis = session().find("predpis");
    if (predpis == nullptr) {
        runtime_.dialogs.notice("Chýba tabuľka predpisov !");
        // Having no `predpis` cursor is not a failure to the caller: the user is told and nothing
        // is posted.
        return true;
    }
    db::Cursor* journal = frame::opendbf(runtime_, pdennik);
    db::Cursor* documents = frame::opendbf(runtime_, pdoklady);
    if (journal == nullptr || documents == nullptr) {
        session().close("predpis");
        return false;
    }
    const bool is_stock = text::starts_ignoring_case(pdennik, "s_dennik");
    BatchWriter writer(*journal, *documents, is_stock ? &frame::require_dbf(runtime_, "skl_dokl") : nullptr);

    const std::vector<db::Row> batch = predpis->collect();
    runtime::Progress unseen;
    // A form without a progress display gets a local one, so `post` can report without a check.
    runtime::Progress& progress = form.progress != nullptr ? *form.progress : unseen;
    progress.start(std::ssize(batch));
    const std::optional<int> server = on_server() ? frame::company_connection(runtime_) : std::nullopt;
    // An error in getting the keys, posting or committing ends in a result of false, and the
    // writer's destructor then discards what is still buffered.
    return attempt([&] {
        // Two keys per row are enough in either mode: three rows need at most six as pairs, and
        // four as a split of one summary and three details.
        writer.post(batch, lsumvydaj, first_of_new_keys(*journal, 2 * std::ssize(batch)), progress);
        writer.commit(server ? &suite::sql_connection(runtime_, *server) : nullptr);
    });
}

}  // namespace virmo::accounting
