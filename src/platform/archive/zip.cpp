/*
 * Packs files into ZIP archives and unpacks them with libzip, which reaches the archive and the
 * files to be packed through `ZipSource` callbacks. While packing, `Zip::add` just registers a
 * source: its file is read and compressed later, when `write` closes the archive. Unpacking runs
 * the other way, piece by piece from an entry into a `host::Replacement`, and is committed after
 * the reading has succeeded. An error inside a callback is kept in `failure_` and comes out in
 * `fail_with`, ahead of libzip's own report.
 */
#include "platform/archive/zip.h"

#include <set>

#include "platform/archive/zip_source.h"

namespace virmo::archive {
namespace {

constexpr int compression_level = 6;

/// An archive that is being read or made.
class Zip : Pinned {
public:
    Zip(const host::Files& files, std::string_view path, ZipSource::Use use, const std::string& password = {})
        : files_(files), path_(files.full(path)), password_(password) {
        zip_source_t* source = sources_.emplace_back(files, path_, use, failure_).create();
        zip_error_t error{};
        const Finally release([&] { zip_error_fini(&error); });
        zip_.reset(
            zip_open_from_source(source, use == ZipSource::Use::write ? ZIP_TRUNCATE : ZIP_RDONLY, &error));
        // libzip owns `source` once the archive is open. After a failure it still belongs to us
        // and is freed before `fail_with` throws; `release` clears `error` on that way out too.
        if (!zip_) {
            zip_source_free(source);
            fail_with(&error);
        }
    }

    void add(const std::string& path, const std::string& name) {
        zip_source_t* source = sources_.emplace_back(files_, path, ZipSource::Use::read, failure_).create();
        const zip_int64_t index = zip_file_add(zip_.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
        // `zip_file_add` takes the source over when it succeeds, so after a failure it must be
        // freed here, before `require` throws.
        if (index < 0) zip_source_free(source);
        require(index >= 0);
        require(zip_set_file_compression(zip_.get(), index, ZIP_CM_DEFLATE, compression_level) == 0);
        if (password() != nullptr)
            require(zip_file_set_encryption(zip_.get(), index, ZIP_EM_AES_128, password()) == 0);
    }

    void write() {
        // A successful `zip_close` also frees the archive, so `zip_` has to let go of it or its
        // deleter would free it again. After a failed one the archive still exists, and
        // `zip_discard` disposes of it.
        require(zip_close(zip_.get()) == 0);
        std::ignore = zip_.release();
    }

    std::uint64_t count() const { return zip_get_num_entries(zip_.get(), 0); }

    std::string name(std::uint64_t index) const {
        const char* name = zip_get_name(zip_.get(), index, 0);
        require(name != nullptr);
        return name;
    }

    void extract(std::uint64_t index, host::Replacement& target) const {
        zip_stat_t facts{};
        require(zip_stat_index(zip_.get(), index, 0, &facts) == 0);
        // Left to find this out itself, the library would leak the entry.
        if (zip_compression_method_supported(facts.comp_method, 0) == 0 ||
            zip_encryption_method_supported(facts.encryption_method, 0) == 0)
            fail(Errc::unsupported, "{} in {} is packed in an unknown way", name(index), path_);

        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
            zip_fopen_index_encrypted(zip_.get(), index, 0, password()), zip_fclose);
        require(entry != nullptr);

        std::string piece(std::size_t{1} << 18U, '\0');
        std::uint64_t size = 0;
        // Zero ends the loop, a negative count is an error, and anything else is how much of the
        // 256 KiB piece was filled.
        while (const zip_int64_t got = zip_fread(entry.get(), piece.data(), piece.size())) {
            if (got < 0) fail_with(zip_file_get_error(entry.get()));
            target.append(std::string_view(piece).substr(0, got));
            size += got;
        }
        if (size != facts.size) fail(Errc::damaged_file, "{} in {} is damaged", name(index), path_);
    }

private:
    const char* password() const { return password_.empty() ? nullptr : password_.c_str(); }

    void require(bool succeeded) const {
        if (!succeeded) fail_with(zip_get_error(zip_.get()));
    }

    [[noreturn]] void fail_with(zip_error_t* error) const {
        // This goes first because libzip knows a failed callback just as a read error; the
        // exception from our own file access tells the real cause.
        failure_.rethrow();
        const std::string text = fmt::format("{}: {}", path_, zip_error_strerror(error));
        const int code = zip_error_code_zip(error);
        if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) throw WrongPassword(text);
        throw Error(Errc::damaged_file, text);
    }

    const host::Files& files_;
    std::string path_;
    std::string password_;
    CallbackFailure failure_;
    // libzip holds pointers to these objects. A deque leaves its elements in place as it grows,
    // where a vector would have to move them.
    std::deque<ZipSource> sources_;
    // Declared last and so destroyed first: discarding the archive can still call the sources,
    // which in turn refer to `failure_`.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip_{nullptr, zip_discard};
};

/// Adds a directory tree to an archive.
struct TreeWalk {
    const host::Files& files;
    Zip& zip;
    std::string_view pattern;
    std::optional<host::FileStatus> archive;
    /// The directories above the current one: a link back to one of them is not followed.
    std::set<host::FileId> above;

    // Goes down depth first and passes the path inside the archive along in `prefix`: "", then
    // "a/", then "a/b/". The id is erased on the way back, so a directory reached by two links
    // side by side is packed under both names, while a link to a directory above ends at once. The
    // pattern limits the files, not the directories that are entered.
    void add(const std::string& directory, host::FileId id, const std::string& prefix) {
        if (!above.insert(id).second) return;
        for (const host::DirectoryEntry& file : files.list_files(directory, pattern)) {
            // Compared by id and not by path, so the old archive is recognised however its path is
            // spelled.
            if (!archive || file.id != archive->id) zip.add(file.path, prefix + file.name);
        }
        for (const host::DirectoryEntry& below : files.list_directories(directory))
            add(below.path, below.id, prefix + below.name + '/');
        above.erase(id);
    }
};

}  // namespace

bool pack_zip(const host::Files& files, std::string_view archive, std::string_view directory,
              std::string_view pattern, const std::string& password) {
    const std::optional<host::FileStatus> top = files.status(directory);
    if (!top) fail(Errc::invalid_path, "There is no directory {}", files.full(directory));

    Zip zip(files, archive, ZipSource::Use::write, password);
    TreeWalk{files, zip, pattern, files.status(archive)}.add(std::string(directory), top->id, "");
    // Without `write`, the destructor discards the archive before any output was begun.
    if (zip.count() == 0) return false;
    zip.write();
    return true;
}

std::vector<std::string> unpack_zip(const host::Files& files, std::string_view archive,
                                    std::string_view directory, const std::string& password) {
    const Zip zip(files, archive, ZipSource::Use::read, password);
    Unpacking unpacking(files, directory);
    for (std::uint64_t index = 0; index < zip.count(); ++index) {
        const std::string name = zip.name(index);
        // A name that ends in a slash stands for a directory and has no content to extract.
        if (!name.ends_with('/')) zip.extract(index, unpacking.add(name));
    }
    return unpacking.commit();
}

void q_pack(const host::Files& files, std::string_view source, std::string_view packed) {
    Zip zip(files, packed, ZipSource::Use::write);
    zip.add(std::string(source), host::path::name(source));
    zip.write();
}

void q_unpack(const host::Files& files, std::string_view packed, std::string_view target) {
    const Zip zip(files, packed, ZipSource::Use::read);
    // Checked before `content` is made; `extract(0, ...)` below relies on that one entry.
    if (zip.count() != 1) fail(Errc::damaged_file, "{} is not one packed file", files.full(packed));
    host::Replacement content(files, target);
    zip.extract(0, content);
    content.commit();
}

}  // namespace virmo::archive
