/*
 * Keeps the users' signatures and photographs in a table of their own in the installation
 * directory, matched to the log-in table by the initials. `attach_to` copies them into the log-in
 * rows, and `save_from` writes them back. The two share `unread_`, which records that an existing
 * table could not be read, so attaching has to come before saving.
 */
#include "frame/user_pictures.h"

#include "frame/directories.h"

namespace virmo::frame {

namespace {

db::Values pictures_of(const db::Row& row) {
    return {{"img_sign", row.bytes("img_sign")}, {"img_pict", row.bytes("img_pict")}};
}

db::Where same_initials(const db::Row& row) {
    return db::where("cuserinic", row.text("cuserinic")) && db::without_deleted();
}

}  // namespace

std::string UserPictures::path() const {
    return in_installation(runtime_, "uzivimg.dbf");
}

void UserPictures::attach_to(db::Cursor& login) {
    const auto attach = [&] {
        const std::unique_ptr<db::Cursor> pictures = runtime_.session().open_private(path());
        for (const db::Row& row : pictures->rows(db::without_deleted())) {
            if (login.find(same_initials(row))) login.set(pictures_of(row));
        }
    };
    // A missing table is no failure, as it holds no pictures that could be lost.
    unread_ = runtime_.files.is_file(path()) && !attempt(attach);
}

void UserPictures::save_from(const db::Cursor& login) const {
    db::Session& session = runtime_.session();
    session.ensure_table(path(), db::parse_fields("cuserinic C(2), img_sign W, img_pict W"));
    std::unique_ptr<db::Cursor> pictures = session.open_private(path());

    for (const db::Row& user : login.collect(db::without_deleted())) {
        const bool has_any = !user.bytes("img_sign").data.empty() || !user.bytes("img_pict").data.empty();
        const bool stored = pictures->find(same_initials(user));
        if (has_any && stored) {
            pictures->set(pictures_of(user));
        } else if (has_any) {
            pictures->append(pictures_of(user).set("cuserinic", user.text("cuserinic")));
        } else if (stored && !unread_) {
            pictures->erase();
        }
    }
    pictures->sync();
    // Our own handle must be closed first, or it would itself stand in the way of the exclusive
    // opening below.
    pictures.reset();

    // While a colleague has the table open, a later save packs it.
    attempt([&] { session.open_private(path(), db::Sharing::exclusive)->pack(); });
}

}  // namespace virmo::frame
