#include "frame/users.h"

#include "frame/cipher_key.h"
#include "frame/directories.h"
#include "frame/helpers.h"
#include "frame/saved_list.h"
#include "frame/startapp.h"
#include "frame/user_pictures.h"
#include "platform/archive/qstrings.h"

namespace virmo::frame {

namespace {

constexpr std::string_view list_name = "uzivatel";
constexpr std::size_t saved_columns = 10;
constexpr std::int64_t password_column = 3;

/// The columns of the file, in its order, and those that only a cursor has.
db::Fields user_fields(std::string_view initials, std::string_view working) {
    return db::parse_fields(
        fmt::format("meno C(30), username C(14), heslo C(14), pristup C(50), {} C(2), cpristapl C(254), "
                    "termsrv L, jazyk C(2), telefon C(20), e_mail C(100), kdeprihlas C(10), {}",
                    initials, working));
}

db::Fields login_fields() {
    return user_fields("cuserinic", "img_sign W, img_pict W");
}

/// A table left by an older version would be saved in place of the cursor.
void remove_stale_login_table(const host::Files& files) {
    if (!files.is_file("login.dbf")) return;
    for (const host::DirectoryEntry& file : files.list_files(files.current_directory(), "login.*")) {
        attempt([&] { files.remove(file.path); });
    }
}

void fill_initials(db::Cursor& login) {
    login.update_all(db::where("cuserinic", ""), [](db::Cursor& user) {
        user.set("cuserinic", text::left(user.trimmed("username"), 2));
    });
}

/// The letter "N" stands for both the warehouse and accounting.
void keep_users_of(db::Cursor& users, const std::string& application) {
    if (application == "S" || application == "U") {
        users.update_all({}, [&](db::Cursor& user) {
            user.set("pristup", text::replace_all(user.text("pristup"), "N", application));
        });
    }
    users.erase_all(
        db::where([&](const db::Row& user) { return !text::contains(user.text("pristup"), application); }));
}

void decipher_passwords(db::Cursor& users, const std::string& key) {
    users.update_all(db::with_deleted(), [&](db::Cursor& user) {
        user.set("heslo", archive::qstrings::q_decrypt(user.trimmed("heslo"), key));
    });
}

void encipher_passwords(Array& list, const std::string& key) {
    for (std::int64_t row = 1; row <= static_cast<std::int64_t>(list.rows()); ++row) {
        Value& password = list.at(row, password_column);
        password = text::pad_right(archive::qstrings::q_encrypt(text::trim(password.text()), key),
                                   text::length(password.text()));
    }
}

db::Cursor& publish(db::Session& session, std::string_view alias, std::unique_ptr<db::Cursor> users) {
    users->top();
    session.adopt(alias, std::move(users));
    return session.select(alias);
}

std::string user_element(const db::Row& user) {
    const auto content = [&](std::string_view field) { return e_strconvutf8(user.text(field)); };
    const auto needs_escapes = [&](std::string_view field) { return content(field) != user.trimmed(field); };
    const std::pair<std::string_view, std::string> children[] = {
        {"name", content("meno")},
        {"username", content("username")},
        {"initname", content("cuserinic")},
        {"access", content("pristup")},
        {"accessapl", content("cpristapl")},
        {"termserv", user.flag("termsrv") ? "0" : "1"},  // this way round: the readers expect it
        {"language", needs_escapes("jazyk") ? content("jazyk") : user.text("jazyk")},  // with its blanks
        {"e_mail", content("e_mail")},
        {"phone", content("telefon")},
    };
    std::string element = "\t<user>\r\n";
    for (const auto& [tag, value] : children) element += fmt::format("\t\t<{0}>{1}</{0}>\r\n", tag, value);
    return element + "\t</user>\r\n";
}

}  // namespace

db::Cursor& nacitajuser(runtime::Runtime& runtime, bool lencrypt) {
    db::Session& session = runtime.session();
    session.close("login");
    remove_stale_login_table(runtime.files);

    std::unique_ptr<db::Cursor> login = session.make_cursor(login_fields());
    if (load_list(runtime, list_name, *login)) runtime.service<UserPictures>().attach_to(*login);
    fill_initials(*login);
    if (lencrypt) decipher_passwords(*login, cipher_key(runtime));
    login->set_buffering(db::Buffering::optimistic_row);
    return publish(session, "login", std::move(login));
}

db::Cursor& nacitajuser(runtime::Runtime& runtime, bool lencrypt, const std::optional<std::string>& lenapl) {
    db::Session& session = runtime.session();
    std::unique_ptr<db::Cursor> users = session.make_cursor(user_fields("id_technik", "pristaplj C(10)"));
    if (load_list(runtime, list_name, *users)) {
        if (db::Cursor* login = session.find("login")) runtime.service<UserPictures>().attach_to(*login);
    }

    const std::string application = text::trim(lenapl.value_or(oapp_or_defaults(runtime).ctypapl));
    if (!application.empty()) keep_users_of(*users, application);
    if (lencrypt) decipher_passwords(*users, cipher_key(runtime));
    return publish(session, "aplogin", std::move(users));
}

void zapisuser(runtime::Runtime& runtime, bool lencrypt) {
    db::Cursor& login = runtime.session().use("login");
    login.go_to_end();
    if (login.count(db::with_deleted() && db::whole_table()) == 0) return;

    fill_initials(login);
    login.erase_all(db::where("username", ""));
    Array list = list_of(login, saved_columns);
    if (lencrypt) encipher_passwords(list, cipher_key(runtime));
    save_list(runtime, list_name, std::move(list));

    zapuserxml(runtime);
    runtime.guarded([&] { runtime.service<UserPictures>().save_from(login); });
}

void zapisuser(runtime::Runtime& runtime, bool lencrypt, std::string_view lusername, std::string_view lmeno,
               std::string_view lpristup) {
    db::Cursor& login = runtime.session().create_cursor("login", login_fields());
    login.append({{"username", lusername}, {"meno", lmeno}, {"pristup", lpristup}});
    zapisuser(runtime, lencrypt);
}

void zapuserxml(runtime::Runtime& runtime) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<users>\r\n";
    for (const db::Row& user : runtime.session()["login"].collect(db::without_deleted())) {
        if (const std::optional<std::string> profile = profile_directory(runtime, user.text("username"))) {
            attempt([&] { runtime.files.make_directory(*profile); });
        }
        xml += user_element(user);
    }
    runtime.files.write(in_installation(runtime, "uzivatel.xml"), xml + "</users>");
}

}  // namespace virmo::frame
