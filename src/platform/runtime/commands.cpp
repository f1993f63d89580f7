// The few commands that stored texts hold.

#include "platform/runtime/commands.h"

#include <algorithm>

#include "platform/db/row_expression.h"
#include "platform/db/select.h"

namespace virmo::runtime {
namespace {

// Joins continued lines into one command: "do x;" followed by "with 1" gives "do x with 1". Tabs
// become spaces because `take_word` splits at spaces only. Empty lines and comments are skipped
// only between commands; within a continued command they are part of it.
std::vector<std::string> commands_of(std::string_view script) {
    std::vector<std::string> commands;
    bool continues = false;
    for (const std::string& written : text::lines(script)) {
        std::string line = text::trim(text::replace_all(written, "\t", " "));
        if (!continues && (line.empty() || line.starts_with('*'))) continue;
        if (!continues) commands.emplace_back();
        continues = line.ends_with(';');
        if (continues) line.back() = ' ';
        commands.back() += line;
    }
    return commands;
}

/// Takes the first word off a text that begins with one.
std::string_view take_word(std::string_view& rest) {
    const std::string_view word = rest.substr(0, rest.find(' '));
    rest = text::trim_view(rest.substr(word.size()));
    return word;
}

// Compares a whole word, so "done" is not taken for "do". `rest` moves on only on a match, which
// lets the caller try another reading.
bool take_keyword(std::string_view& rest, std::string_view keyword) {
    std::string_view after = rest;
    if (!text::equal_ignoring_case(take_word(after), keyword)) return false;
    rest = after;
    return true;
}

Value run_do(Runtime& runtime, std::string_view rest) {
    const bool is_form = take_keyword(rest, "form");
    const std::string_view name = take_word(rest);
    if (!rest.empty() && !take_keyword(rest, "with"))
        fail(Errc::syntax, "Cannot read '{}' after DO {}", rest, name);

    db::Session& session = runtime.session();
    std::vector<Value> arguments;
    // Wrapping the values in a call leaves it to the expression parser to split them, so "1, f(2,
    // 3)" gives two arguments and not three.
    for (const expr::Syntax& argument : expr::parse(fmt::format("arguments({})", rest)).operands) {
        arguments.push_back(db::RowExpression(session, argument, session.current_alias()).value());
    }
    return is_form ? runtime.open_form(name, arguments) : runtime.run_program(name, arguments);
}

void assign(Runtime& runtime, const std::vector<std::string>& names, const Value& value) {
    if (names.size() == 1) return runtime.variables.set(names[0], value);
    Object* object = runtime.variables.object(names[0]);
    // For a.b.c this goes from the object a to its member b, and c is then the property to set.
    // With two names there is no step in between.
    for (std::size_t i = 1; object != nullptr && i + 1 < names.size(); ++i) object = object->member(names[i]);
    if (object == nullptr || !object->set_property(names.back(), value)) {
        fail(Errc::unknown_name, "Property {} is not found", text::join(names, "."));
    }
}

void run(Runtime& runtime, std::string_view command) {
    db::Session& session = runtime.session();
    std::string_view rest = command;
    if (take_keyword(rest, "do")) {
        run_do(runtime, rest);
        return;
    }
    if (take_keyword(rest, "select")) {
        // A single identifier is an alias; for a statement the whole command is passed on, with
        // its SELECT.
        text::is_identifier(rest) ? session.select(rest) : db::run_select(session, command);
        return;
    }

    const std::size_t equals = command.find('=');
    const std::vector<std::string> target = text::split(text::trim(command.substr(0, equals)), ".");
    // Only dotted names before the first "=" make an assignment. In "f(x = 1)" the part before it
    // is "f(x", so the whole command is evaluated as an expression.
    if (equals == std::string_view::npos || !std::ranges::all_of(target, text::is_identifier)) {
        session.evaluate(command);
        return;
    }
    const Value value = session.evaluate(command.substr(equals + 1));
    if (!target.empty()) assign(runtime, target, value);
}

}  // namespace

bool opens_form(std::string_view command) {
    command = text::trim_view(command);
    return take_keyword(command, "do") && take_keyword(command, "form");
}

Value run_form_command(Runtime& runtime, std::string_view command) {
    command = text::trim_view(command);
    // Drops the DO without looking at it, so the command must be one that `opens_form` accepts.
    // FORM stays for `run_do` to find.
    take_word(command);
    return run_do(runtime, command);
}

void Runtime::execute(std::string_view script) {
    // An error thrown by one command leaves the later ones undone.
    for (const std::string& command : commands_of(script)) run(*this, text::trim_view(command));
}

}  // namespace virmo::runtime
