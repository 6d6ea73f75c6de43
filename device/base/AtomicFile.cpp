/*
 * Writes a file by way of a uniquely named hidden file beside it. The content is written, flushed
 * to disk and closed, and then the temporary file is renamed over the target. At each failing step
 * the temporary file is removed and the reason is built from errno.
 */
#include "AtomicFile.h"

#include "Failure.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

#ifdef O_BINARY
constexpr int kBinaryFlag = O_BINARY;
#else
constexpr int kBinaryFlag = 0;
#endif

bool fail(std::string* error, const std::string& what) { return failWith(error, what + ": " + std::strerror(errno)); }

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error)
{
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* base = g_path_get_basename(path.c_str());
    // For /data/app.cfg the pattern is .app.cfg.XXXXXX in /data, and g_mkstemp_full replaces the
    // Xs. Staying in the target's folder keeps the rename on one file system.
    gchar* pattern = g_strdup_printf(".%s.XXXXXX", base);
    gchar* temp = g_build_filename(folder, pattern, nullptr);
    std::string tempPath = temp;
    g_free(folder);
    g_free(base);
    g_free(pattern);
    g_free(temp);

    // 0666 before the umask, like any newly created file (g_mkstemp would give 0600).
    const int fd = g_mkstemp_full(&tempPath[0], O_RDWR | kBinaryFlag, 0666);
    if (fd < 0) return fail(error, "Cannot create a file in the folder of " + path);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        g_close(fd, nullptr);
        g_remove(tempPath.c_str());
        return fail(error, "Cannot write " + path);
    }
    const bool written =
        std::fwrite(content.data(), 1, content.size(), file) == content.size() && Platform::flushToDisk(file);
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        // When only fclose failed, its own errno stands. Otherwise the errno of the failed write
        // or flush, saved before fclose could change it, is put back for fail to report.
        errno = written ? errno : savedErrno;
        g_remove(tempPath.c_str());
        return fail(error, "Cannot write " + path);
    }
    if (!replaceFile(tempPath, path)) {
        const int renameErrno = errno;
        g_remove(tempPath.c_str());
        errno = renameErrno;
        return fail(error, "Cannot replace " + path);
    }
    return true;
}
