#include <mspack.h>

#include <cstdlib>

#include "platform/archive/cabinet.h"
#include "platform/archive/unpacking.h"
#include "platform/archive/volumes.h"
#include "platform/base/code_page.h"

namespace virmo::archive {
namespace {

/// Gives libmspack our files: it reads volumes by their paths, and whatever it writes goes to `output`.
struct Bridge : mspack_system {
    explicit Bridge(const host::Files& host_files);

    const host::Files& files;
    host::Replacement* output = nullptr;
    CallbackFailure failure;
};

struct Stream {
    Bridge& bridge;
    std::unique_ptr<host::File> input;
    std::uint64_t position = 0;
};

Stream& stream_of(mspack_file* handle) {
    return *reinterpret_cast<Stream*>(handle);
}

mspack_file* open_stream(mspack_system* system, const char* path, int mode) {
    auto& bridge = static_cast<Bridge&>(*system);
    return bridge.failure.guard<mspack_file*>(nullptr, [&] {
        auto input = mode == MSPACK_SYS_OPEN_READ ? bridge.files.open(path) : nullptr;
        return reinterpret_cast<mspack_file*>(new Stream{bridge, std::move(input)});
    });
}

int read_stream(mspack_file* handle, void* buffer, int count) {
    Stream& stream = stream_of(handle);
    return stream.bridge.failure.guard(-1, [&] {
        const std::size_t got = stream.input->read_some(
            stream.position, {static_cast<char*>(buffer), static_cast<std::size_t>(count)});
        stream.position += got;
        return static_cast<int>(got);
    });
}

int write_stream(mspack_file* handle, void* buffer, int count) {
    Bridge& bridge = stream_of(handle).bridge;
    return bridge.failure.guard(-1, [&] {
        bridge.output->append({static_cast<const char*>(buffer), static_cast<std::size_t>(count)});
        return count;
    });
}

int seek_stream(mspack_file* handle, off_t offset, int from) {
    Stream& stream = stream_of(handle);
    return stream.bridge.failure.guard(-1, [&] {
        if (from == MSPACK_SYS_SEEK_START) stream.position = 0;
        if (from == MSPACK_SYS_SEEK_END) stream.position = stream.input->size();
        stream.position += offset;
        return 0;
    });
}

void ignore_warning(mspack_file*, const char*, ...) {}

Bridge::Bridge(const host::Files& host_files)
    : mspack_system{
          .open = open_stream,
          .close = [](mspack_file* handle) { delete &stream_of(handle); },
          .read = read_stream,
          .write = write_stream,
          .seek = seek_stream,
          .tell = [](mspack_file* handle) { return static_cast<off_t>(stream_of(handle).position); },
          .message = ignore_warning,
          .alloc = [](mspack_system*, std::size_t size) { return std::malloc(size); },
          .free = [](void* memory) { std::free(memory); },
          .copy = [](void* from, void* to, std::size_t size) { std::memcpy(to, from, size); }},
      files(host_files) {}

/// All volumes of one set, opened and joined.
class SetReader : Pinned {
public:
    SetReader(const host::Files& files, std::string_view any_volume)
        : bridge_(files), directory_(host::path::directory(any_volume)) {
        if (!library_) throw std::bad_alloc();
        volumes_.push_back(open(host::path::name(any_volume)));
        while (volumes_.front()->prevname != nullptr) {
            Cabinet previous = open(volumes_.front()->prevname);
            require_neighbours(*previous, *volumes_.front());
            volumes_.push_front(std::move(previous));
        }
        while (volumes_.back()->nextname != nullptr) {
            Cabinet next = open(volumes_.back()->nextname);
            require_neighbours(*volumes_.back(), *next);
            volumes_.push_back(std::move(next));
        }
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> paths;
        paths.reserve(volumes_.size());
        for (const Cabinet& volume : volumes_) paths.emplace_back(volume->filename);
        return paths;
    }

    void unpack(Unpacking& unpacking) {
        join();
        for (mscabd_file* entry = volumes_.front()->files; entry != nullptr; entry = entry->next) {
            const bool is_utf8 = (entry->attribs & MSCAB_ATTRIB_UTF_NAME) != 0;
            const std::string name = is_utf8 ? entry->filename : CodePage::windows().decode(entry->filename);
            bridge_.output = &unpacking.add(name);
            if (library_->extract(library_.get(), entry, "") != MSPACK_ERR_OK)
                damaged(fmt::format("{} in {}", name, volumes_.front()->filename));
        }
    }

private:
    struct Close {
        mscab_decompressor* library;
        void operator()(mscabd_cabinet* volume) const { library->close(library, volume); }
    };
    using Cabinet = std::unique_ptr<mscabd_cabinet, Close>;

    [[noreturn]] void damaged(std::string_view what) const {
        bridge_.failure.rethrow();
        fail(Errc::damaged_file, "{} is damaged", what);
    }

    Cabinet open(const std::string& name) {
        if (!host::path::is_bare_name(name))
            fail(Errc::invalid_path, "The volume \"{}\" lies outside {}", name, directory_);
        const std::string& path = opened_paths_.emplace_back(host::path::join(directory_, name));
        const std::unique_ptr<host::File> file = bridge_.files.open(path);
        if (!cabinet::header_is_intact(*file)) damaged(path);

        Cabinet volume(library_->open(library_.get(), path.c_str()), Close{library_.get()});
        if (!volume || volume->length > file->size()) damaged(path);
        return volume;
    }

    /// The numbers also keep volumes that name each other in a ring from being followed for ever.
    static void require_neighbours(const mscabd_cabinet& first, const mscabd_cabinet& second) {
        if (first.set_id != second.set_id || first.set_index + 1 != second.set_index)
            fail(Errc::damaged_file, "{} and {} are not of one set", first.filename, second.filename);
    }

    /// Afterwards the first volume owns the others and lists the entries of all.
    void join() {
        mscabd_cabinet* last = volumes_.front().get();
        while (volumes_.size() > 1) {
            Cabinet& next = volumes_[1];
            if (library_->append(library_.get(), last, next.get()) != MSPACK_ERR_OK) damaged(next->filename);
            last = next.release();
            volumes_.erase(volumes_.begin() + 1);
        }
    }

    Bridge bridge_;
    std::string directory_;
    /// The library keeps pointers to these.
    std::deque<std::string> opened_paths_;
    std::unique_ptr<mscab_decompressor, decltype(&mspack_destroy_cab_decompressor)> library_{
        mspack_create_cab_decompressor(&bridge_), mspack_destroy_cab_decompressor};
    std::deque<Cabinet> volumes_;
};

}  // namespace

std::vector<std::string> volume_set(const host::Files& files, std::string_view volume) {
    return SetReader(files, volume).paths();
}

bool is_whole_set(const host::Files& files, std::string_view volume) {
    try {
        volume_set(files, volume);
        return true;
    } catch (const Error& error) {
        if (error.code() != Errc::file_not_found && error.code() != Errc::damaged_file) throw;
        return false;
    }
}

std::vector<std::string> unpack_volumes(const host::Files& files, std::string_view volume,
                                        std::string_view directory) {
    Unpacking unpacking(files, directory);
    SetReader(files, volume).unpack(unpacking);
    return unpacking.commit();
}

}  // namespace virmo::archive
