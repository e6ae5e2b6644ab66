/*
 * Writes the files into a zip in a temporary folder and reads it back as bytes. The map hands the
 * files over in name order and each gets the same fixed date, so neither the order of insertion
 * nor the clock shows in the result.
 */
#include "packer/output/zip.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

#include "base/files.h"

namespace gemward::packer {
namespace {

// The first day that the format can name, 1 January 1980.
constexpr zip_uint16_t kFixedDate = (1 << 5) | 1;
constexpr zip_uint32_t kFastestLevel = 1;

bool Add(zip_t* archive, const std::string& name, const std::string& content) {
  // The 0 leaves the buffer with the caller. libzip reads it as late as zip_close, so the files
  // must live until then.
  zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // The archive takes over the source only when the add succeeds.
    zip_source_free(source);
    return false;
  }
  const zip_int32_t method = name.ends_with(".json") ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
  return zip_file_set_dostime(archive, index, 0, kFixedDate, 0) == 0 &&
         zip_set_file_compression(archive, index, method, kFastestLevel) == 0;
}

}  // namespace

std::string Zip(const ZipFiles& files) {
  const TemporaryFolder folder;
  const Path path = folder.path() / "zip";
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_CREATE, nullptr),
                                                         zip_discard);
  if (!archive) throw std::runtime_error("cannot create " + path.string());
  for (const auto& [name, content] : files) {
    if (!Add(archive.get(), name, content)) throw std::runtime_error(zip_strerror(archive.get()));
  }
  // A failed close leaves the archive open, so its error can still be read.
  if (zip_close(archive.get()) != 0) throw std::runtime_error(zip_strerror(archive.get()));
  // Closing has freed it.
  static_cast<void>(archive.release());
  return ReadFile(path).value();
}

}  // namespace gemward::packer
