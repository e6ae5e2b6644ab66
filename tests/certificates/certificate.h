#pragma once

#include <string>

#include "base/files.h"

namespace gemward {

// Writes a self-signed certificate for the host name, and its key, into one file, and returns the file.
Path WriteCertificate(const Path& file, const std::string& host);

}  // namespace gemward
