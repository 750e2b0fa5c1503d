#pragma once

// The encoder's last step: the filled message as the Base64 text that a request carries after "?data=".

#include <string>

#include "ipm.pb.h"

// Replaces `output` with the Base64 of the serialised message, one UTF-16 unit per Base64 character; an empty
// message gives an empty text. When memory runs out `output` is left as it was.
void PackageClientParameters(const com::zemro::ipm::ClientParameters& message, std::u16string& output);
