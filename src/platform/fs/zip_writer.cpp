/*
 * Builds a ZIP archive with libzip under a ".part" name beside the target and renames it over the
 * target only after libzip has closed it. add_entry hands each file to libzip as a source and sets
 * deflate at the given level on it. write_zip owns the ".part" file and removes it before
 * returning most of its errors.
 */
#include "platform/fs/zip_writer.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>

namespace vq5::fs {

namespace {

Error zip_error(std::string_view what, const std::string& path, zip_error_t* error) {
    return make_error(ErrorKind::io_error, what, path, zip_error_strerror(error));
}

Error archive_error(std::string_view what, const std::string& path, zip_t* archive) {
    return zip_error(what, path, zip_get_error(archive));
}

Status add_entry(zip_t* archive, const std::string& path, const ZipEntry& entry, int level) {
    // The source covers the whole file (offset 0, length -1); until zip_file_add takes it, freeing
    // it falls to this code, as the failure branch below does.
    zip_source_t* source = zip_source_file(archive, entry.source.c_str(), 0, -1);
    if (source == nullptr) return archive_error("pack " + entry.source + " into", path, archive);
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return archive_error("add " + entry.name + " to", path, archive);
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level)) != 0) {
        return archive_error("set the compression of", path, archive);
    }
    return {};
}

}  // namespace

Status write_zip(const std::string& path, const std::vector<ZipEntry>& entries, ZipMode mode,
                 int level) {
    namespace stdfs = std::filesystem;
    const std::string part = path + ".part";
    std::error_code ec;
    // A ".part" left from an earlier run is removed first, so it is neither taken for a copy of
    // the old archive nor in the way of copy_file.
    stdfs::remove(part, ec);
    if (mode == ZipMode::add && stdfs::exists(path, ec)) {
        if (!stdfs::copy_file(path, part, ec)) return errno_error("copy", path, ec.value());
    }

    int err = 0;
    // ZIP_CREATE opens the copy of the old archive when adding, or starts a new archive when no
    // copy was made.
    zip_t* archive = zip_open(part.c_str(), ZIP_CREATE, &err);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        Error e = zip_error("open", part, &error);
        zip_error_fini(&error);
        stdfs::remove(part, ec);
        return e;
    }
    for (const ZipEntry& entry : entries) {
        if (Status added = add_entry(archive, path, entry, level); !added) {
            zip_discard(archive);
            stdfs::remove(part, ec);
            return added;
        }
    }
    // libzip reads the sources and writes the archive only on close, so an unreadable source or a
    // full disk can fail here even when every add_entry succeeded.
    if (zip_close(archive) != 0) {
        Error e = archive_error("write", part, archive);
        zip_discard(archive);
        stdfs::remove(part, ec);
        return e;
    }
    if (!stdfs::exists(part, ec)) {
        // libzip writes nothing for an archive without entries; an empty archive is still one.
        static constexpr unsigned char kEmptyZip[22] = {0x50, 0x4b, 0x05, 0x06};
        std::FILE* f = std::fopen(part.c_str(), "wb");
        if (f == nullptr) return errno_error("create", part, errno);
        const bool written = std::fwrite(kEmptyZip, 1, sizeof kEmptyZip, f) == sizeof kEmptyZip;
        if (std::fclose(f) != 0 || !written) return errno_error("write", part, errno);
    }
    // The rename replaces an existing archive in one step, so the target name holds the old
    // archive or the new one and never a partial one.
    stdfs::rename(part, path, ec);
    if (ec) {
        stdfs::remove(part, ec);
        return errno_error("rename into place", path, ec.value());
    }
    return {};
}

}  // namespace vq5::fs
