/*
 * Plays the server on top of a directory in which a database is a SQLite file. After the login, a
 * batch first passes `receive`, which logs it and applies the planned faults, and then its
 * statements come one by one to `run`. Those about databases and procedures are handled here,
 * definitions go to helpers, and the rest is translated and run by SQLite. A broken link is an
 * empty `database_`, which `database()` reports at the next use.
 */
#include "support/sql_server/driver/session.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/sql_server/driver/tables.h"

namespace virmo::test::server {
namespace {

const Refusal broken_link{"08S01", "Communication link failure"};

// A file that does not exist reads as empty text.
std::vector<std::string> lines_of(const std::string& path) {
    std::ostringstream content;
    content << std::ifstream(path).rdbuf();
    return text::lines(content.str());
}

void append_line(const std::string& path, const std::string& line) {
    // Line breaks within a statement become blanks, so an entry takes one line.
    std::ofstream(path, std::ios::app) << text::join(text::lines(line), " ") << '\n';
}

/// Any name as a plain word; case does not count.
std::string plain(const std::string& name) {
    // "Ab1" becomes "db616231". The result serves both as a file name and, without quoting, as a
    // schema name in SQL.
    std::string word = "db";
    for (const char c : text::lower(name)) word += fmt::format("{:02x}", static_cast<unsigned char>(c));
    return word;
}

}  // namespace

Session::Session(std::string_view connection_string) {
    auto keys = connection_keys(connection_string);
    directory_ = keys["server"];
    const std::vector<std::string> login = lines_of(directory_ + login_file);
    // The login file stands for the server itself: without it there is nothing to connect to.
    if (login.empty()) throw Refusal{"08001", "The server was not found or was not accessible."};
    // Unless the connection is a trusted one, the file must consist of exactly the user and the
    // password, on two lines.
    if (keys["trusted_connection"] != "Yes" && login != std::vector{keys["uid"], keys["pwd"]}) {
        // As tactless as a driver can be, so that tests see whether the password gets any further.
        throw Refusal{"28000", fmt::format("Login failed for user '{}' ({}).", keys["uid"], keys["pwd"])};
    }
    use(keys.contains("database") ? keys["database"] : "master");
}

bool Session::receive(const std::string& sql, std::span<const Value> parameters) {
    // Called for its check alone: a broken link refuses the batch before it is logged.
    database();
    // The parameters follow the text, shortened to 200 characters, so a fault can be aimed at a
    // value as well.
    std::string line = sql + " --";
    for (const Value& value : parameters) line += ' ' + text::left(shown(value), 200);
    append_line(directory_ + log_file, line);

    // Read anew for each batch, so faults can be added while a session is open.
    for (const std::string& fault : lines_of(directory_ + faults_file)) {
        const std::vector<std::string> parts = text::split(fault, "\t");
        // The second field says how many matching batches pass first: with 2, the third and later
        // ones are struck. A batch without the text in the third field is not counted.
        if (!text::contains_ignoring_case(line, parts.at(2)) || ++struck_[fault] <= std::stoi(parts.at(1)))
            continue;
        switch (static_cast<Fault>(fault.front())) {
            case Fault::refuse: throw Refusal{"42000", "The permission was denied."};
            // Throws, so the next case is not reached.
            case Fault::drop: break_link();
            // The batch itself runs; the caller breaks the link during the fetch.
            case Fault::drop_in_fetch: return true;
        }
    }
    return false;
}

Answer Session::run(const Tokens& statement, std::span<const Value> parameters) {
    // Writers wait for each other, as on the server, instead of meeting in an upgrade of their locks that
    // one of them must lose.
    if (!autocommit_ && !database().in_transaction()) database().run("BEGIN IMMEDIATE");

    TokenReader tokens(statement);
    Answer answer = dispatch(tokens, parameters);
    // A statement must be used up entirely; words that nobody took are an error.
    if (!tokens.at_end()) tokens.syntax_error();
    return answer;
}

Answer Session::dispatch(TokenReader& tokens, std::span<const Value> parameters) {
    // Reads from the same tokens as this method, so the two must take them in the order of the
    // text. A database named in a statement is attached through `schema_of` at that moment.
    Translator translator(
        tokens, [this](const std::string& name) { return schema_of(name); }, parameters);
    if (tokens.accept("EXECUTE") || tokens.accept("EXEC")) return execute(tokens, parameters);

    if (tokens.accept("USE")) {
        use(tokens.name());
    } else if (tokens.accept("CREATE", "DATABASE")) {
        create_database(tokens.name());
    } else if (tokens.accept("CREATE", "TABLE")) {
        create_table(database(), translator.table(), tokens);
    } else if (tokens.accept("ALTER", "TABLE")) {
        alter_table(database(), translator.table(), tokens);
    } else if (tokens.accept("CREATE", "VIEW")) {
        // Taken in a statement of its own, because the name must be read before the clause and the
        // operands of + have no fixed order.
        const std::string view = translator.table().sql();
        database().run("CREATE VIEW " + view + ' ' + translator.clause());
    } else if (tokens.accept("DROP", "VIEW")) {
        database().run("DROP VIEW " + translator.table().sql());
    } else if (tokens.accept("CREATE")) {
        // Reached after databases, tables and views have been tried, so what is left of CREATE is
        // an index.
        create_index(database(), translator, tokens);
    } else if (tokens.accept("DROP", "INDEX")) {
        drop_index(database(), translator, tokens);
    } else if (tokens.accept("DROP", "TABLE")) {
        database().run("DROP TABLE " + translator.table().sql());
    } else {
        return database().run(translator.clause(), parameters);
    }
    return {};
}

Answer Session::execute(TokenReader& tokens, std::span<const Value> parameters) {
    const std::string procedure = text::lower(tokens.name());
    std::vector<Value> arguments;
    do {
        // Arguments must be parameter markers, whose token holds the number, counted from 1. With
        // two parameters given, a marker 3 is refused.
        if (tokens.peek().kind != Token::parameter) tokens.syntax_error();
        const auto number = std::stoul(tokens.take().text);
        if (number > parameters.size()) throw Refusal{"07002", "COUNT field incorrect."};
        arguments.push_back(parameters[number - 1]);
    } while (tokens.accept(","));

    if (procedure == "sp_pkeys") {
        // The key column's name stands fourth, behind three fillers, in the order of the key.
        // Joining it with an empty text makes it an expression, so its type is found from the
        // values.
        return database().run("SELECT 0, 0, 0, name || '' FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk",
                              arguments);
    }
    if (procedure != "sqlzaloha" || arguments.size() != 2) {
        throw Refusal{"42000", "Could not find stored procedure '" + procedure + "'."};
    }
    // A backup of a database that does not exist is refused before it is recorded.
    require(arguments[1].text());
    append_line(directory_ + backups_file, arguments[0].text() + '\t' + arguments[1].text());
    return {};
}

void Session::set_autocommit(bool on) {
    // Turning autocommit on commits what is open. Turning it off begins nothing yet; the next
    // `run` does.
    if (on) end_transaction(true);
    autocommit_ = on;
}

void Session::end_transaction(bool keep) {
    // Without an open transaction this does nothing, though a broken link is still reported.
    if (database().in_transaction()) database().run(keep ? "COMMIT" : "ROLLBACK");
}

void Session::break_link() {
    // Closing the connection makes SQLite roll back an open transaction, and later calls find the
    // link broken.
    database_.reset();
    throw broken_link;
}

Database& Session::database() {
    if (!database_) throw broken_link;
    return *database_;
}

void Session::use(const std::string& name) {
    // Checked first, so a failed change leaves the session in its present database.
    require(name);
    database_ = std::make_unique<Database>(file_of(name));
    current_ = plain(name);
    // Attachments belong to the connection just replaced; kept here, they would be taken for
    // present in the new one.
    attached_.clear();
}

void Session::create_database(const std::string& name) {
    if (!autocommit_) throw Refusal{"42000", "CREATE DATABASE is not allowed within a transaction."};
    if (std::filesystem::exists(file_of(name)))
        throw Refusal{"42000", "Database '" + name + "' already exists."};
    // SQLite takes an empty file as an empty database.
    std::ofstream(file_of(name)).close();
}

std::string Session::schema_of(const std::string& name) {
    if (name.empty() || plain(name) == current_) return "main";
    require(name);
    // The insertion succeeds the first time only, so a database is attached once per connection.
    if (attached_.insert(plain(name)).second) {
        database().run("ATTACH " + string_literal(file_of(name)) + " AS " + plain(name));
    }
    return plain(name);
}

std::string Session::file_of(const std::string& name) const {
    return directory_ + '/' + plain(name);
}

void Session::require(const std::string& name) const {
    // "master" counts as present even without a file; SQLite creates it on opening.
    if (name != "master" && !std::filesystem::exists(file_of(name))) {
        throw Refusal{"42000", "Database '" + name + "' does not exist."};
    }
}

}  // namespace virmo::test::server
