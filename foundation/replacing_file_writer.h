// Writing a whole text file so that readers see either the old file or the
// complete new one: the text goes to a new file in the same directory, which
// is flushed to disk and then renamed over the target.
#pragma once

#include <string>

namespace ZoraxUtils {

enum class ReplaceFileResult {
  OK,
  // The new file could not be created, or could not replace the target (a
  // missing directory, an empty path, a target that is no regular file or
  // is not writable).
  OPEN_FAILED,
  // Writing, syncing or closing the new file failed; it has been removed.
  WRITE_FAILED,
};

// Makes text the content of the file at path. An existing regular file keeps
// its permission bits; a symbolic link is followed, so the file it names is
// replaced. Only a regular file that could be opened for writing is
// replaced (renaming over a FIFO or a device such as /dev/null would destroy
// it). On any failure the earlier file (if one) is left untouched and no
// temporary file remains.
ReplaceFileResult ReplaceFileContents(const std::string& path, const std::string& text);

}  // namespace ZoraxUtils
