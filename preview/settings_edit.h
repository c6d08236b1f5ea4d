// The page's edits of a settings file, made in the file's own bytes: a value set where the
// plug-in's reader finds it, or a stretch of the text replaced, with every other byte, the
// encoding and the line ends kept as the file has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "standin/private_profile.h"

namespace preview {

// The text the page edits: the file decoded, each line end shown as one "\n".
std::u16string EditedText(const private_profile::FileLayout& layout);

// The file with `key` of `section` (names in the ANSI code page, as the reader is asked them) set
// to `value` in the file's encoding: the value the reader reaches replaced, or a line added after
// the section's last key (ending as that key's line does), or the section added at the end, its
// lines ending as the file's first line does.
std::string WithValue(std::string_view bytes, std::string_view section, std::string_view key,
                      std::u16string_view value);

// The file with units [from, to) of its EditedText replaced by `inserted`, whose "\n" become the
// file's line end; a typed line end that would meet a CR before it or an LF after it (one CRLF to
// the reader) is written as the other kind, so the file keeps the lines of the edited text.
std::string WithTextReplaced(std::string_view bytes, std::size_t from, std::size_t to,
                             std::u16string_view inserted);

// The section the reader reads by that name, as a file of its own: the file's byte-order mark,
// then the bytes from its header to its last line that is not blank, with a line end. Empty when
// the file has no such section.
std::string SectionFile(std::string_view bytes, std::string_view section);

}  // namespace preview
