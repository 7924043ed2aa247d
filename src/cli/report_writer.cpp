#include "cli/report_writer.h"

#include <utility>

#include "cli/cli_messages.h"
#include "cli/json_text.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

struct ShownField {
  const char* jsonName;
  TagField field;
  const Text ListRow::*text;  // null for the fields the list does not show
};
constexpr ShownField kFields[] = {
    {"title", TagField::Title, &ListRow::Title},   {"artist", TagField::Artist, &ListRow::Artist},
    {"album", TagField::Album, &ListRow::Album},   {"year", TagField::Year, nullptr},
    {"comment", TagField::Comment, nullptr},
};

// The row's fields keep their trailing spaces, as the window shows them;
// here they would only pad the line. scratch is the caller's, reused.
std::string Trimmed(const Text& field, Text& scratch) {
  const auto end = field.find_last_not_of(U' ');
  scratch.assign(field, 0, end == Text::npos ? 0 : end + 1);
  return EncodeUtf8(scratch);
}

// C0 and DEL, and in UTF-8 the two bytes of a C1 character: what a terminal
// may take for the start of an escape sequence.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
bool IsUtf8C1At(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// A tab or line break inside a field would split the table's columns, and
// DEL or a C1 character in UTF-8 (U+009B starts an escape sequence on some
// terminals) would reach the terminal: each becomes one space.
void AppendTableCell(std::string& line, std::string_view text) {
  line += '\t';
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsControl(static_cast<unsigned char>(text[i]))) {
      line += ' ';
    } else if (IsUtf8C1At(text, i)) {
      line += ' ';
      ++i;
    } else {
      line += text[i];
    }
  }
}

// The path is the one column that has to be read back: every control
// character in it (C0, DEL and, in UTF-8, C1) is written as a C escape, and a
// backslash in a name as two, so that one file is always one line and no escape
// sequence reaches the terminal.
void AppendEscapedPath(std::string& line, std::string_view path) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [&](unsigned char byte) {
    line += "\\x";
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    switch (byte) {
#ifndef _WIN32
      // On Windows it is the separator, and no name holds one.
      case '\\': line += "\\\\"; continue;
#endif
      case '\n': line += "\\n"; continue;
      case '\t': line += "\\t"; continue;
      case '\r': line += "\\r"; continue;
      default: break;
    }
    if (IsControl(byte)) {
      hex(byte);
    } else if (IsUtf8C1At(path, i)) {
      hex(byte);
      hex(static_cast<unsigned char>(path[++i]));
    } else {
      line += path[i];
    }
  }
}

void AppendJsonMember(std::string& line, const char* name, std::string_view value) {
  line += ",\"";
  line += name;
  line += "\":";
  AppendJsonString(line, value);
}

void AppendJsonText(std::string& line, const char* name, const std::optional<Text>& text) {
  if (text) {
    AppendJsonMember(line, name, EncodeUtf8(*text));
    return;
  }
  line += ",\"";
  line += name;
  line += "\":null";
}

// ,"id3v2":{"version":"2.3","status":…,"reason":…,"title":…,"artist":…,"album":…}, or null.
void AppendId3v2(std::string& line, const std::optional<Id3v2Result>& id3v2) {
  line += ",\"id3v2\":";
  if (!id3v2) {
    line += "null";
    return;
  }
  line += "{\"version\":";
  AppendJsonString(line, "2." + std::to_string(id3v2->major));
  AppendJsonMember(line, "status", StatusName(id3v2->status));
  const std::string reason = Id3v2ReasonText(*id3v2);
  if (reason.empty())
    line += ",\"reason\":null";
  else
    AppendJsonMember(line, "reason", reason);
  AppendJsonText(line, "title", id3v2->texts.title);
  AppendJsonText(line, "artist", id3v2->texts.artist);
  AppendJsonText(line, "album", id3v2->texts.album);
  line += '}';
}

}  // namespace

const char* StatusName(Id3v2Status status) {
  switch (status) {
    case Id3v2Status::Recoded: return "recoded";
    case Id3v2Status::Unchanged: return "unchanged";
    case Id3v2Status::Kept: return "kept";
  }
  return "kept";
}

const char* StatusName(TagOutcome outcome) {
  switch (outcome) {
    case TagOutcome::Recoded: return "recoded";
    case TagOutcome::Unchanged: return "unchanged";
    case TagOutcome::Built: return "built";
    case TagOutcome::Untagged: return "untagged";
  }
  return "untagged";
}

void ReportWriter::Header() {
  if (json_ || style_.quiet) return;
  out_ << TableHeader();
  if (style_.verbose) out_ << '\t' << WhyColumnHeader();
  out_ << '\n';
}

void ReportWriter::Row(const std::string& path, const ListRow& row) {
  if (style_.quiet) return;
  const bool why = style_.verbose && row.Outcome == TagOutcome::Unchanged;
  line_.clear();
  if (json_) {
    line_ += "{\"path\":";
    AppendJsonString(line_, path);
    AppendJsonMember(line_, "name", EncodeUtf8(row.Name));
    for (const auto& shown : kFields)
      if (shown.text) AppendJsonMember(line_, shown.jsonName, Trimmed(row.*shown.text, field_));
    AppendJsonMember(line_, "status", StatusName(row.Outcome));
    line_ += ",\"reason\":null,\"truncated\":[";
    bool first = true;
    for (const auto& shown : kFields) {
      if (!row.Cut.Has(shown.field)) continue;
      if (!std::exchange(first, false)) line_ += ',';
      AppendJsonString(line_, shown.jsonName);
    }
    line_ += "],\"encoding\":";
    if (row.Outcome == TagOutcome::Untagged)
      line_ += "null";
    else
      AppendJsonString(line_, EncodingName(row.Encoding));
    if (why) AppendJsonMember(line_, "why", row.CopyWasCurrent ? "copy_current" : "no_russian_letters");
    if (style_.id3v2) AppendId3v2(line_, row.Id3v2);
    line_ += "}\n";
  } else {
    AppendEscapedPath(line_, path);
    AppendTableCell(line_, EncodeUtf8(row.Name));
    for (const auto& shown : kFields) {
      if (!shown.text) continue;
      std::string text = Trimmed(row.*shown.text, field_);
      if (row.Cut.Has(shown.field)) text += CutMark();
      AppendTableCell(line_, text);
    }
    if (why) AppendTableCell(line_, row.CopyWasCurrent ? CopyUpToDateText() : NoRussianLettersText());
    line_ += '\n';
  }
  out_ << line_;
}

void ReportWriter::Failure(const std::string& path, const std::string& name, const std::string& reason) {
  line_.clear();
  if (json_) {
    line_ += "{\"path\":";
    AppendJsonString(line_, path);
    line_ += ",\"name\":null,\"title\":null,\"artist\":null,\"album\":null,\"status\":\"failed\"";
    AppendJsonMember(line_, "reason", reason);
    line_ += ",\"truncated\":[],\"encoding\":null";
    if (style_.id3v2) line_ += ",\"id3v2\":null";
    line_ += "}\n";
  } else {
    // As in the window's list: the reason stands in the Title column.
    AppendEscapedPath(line_, path);
    AppendTableCell(line_, name);
    AppendTableCell(line_, reason);
    line_ += "\t\t\n";
  }
  out_ << line_;
}

void ReportWriter::Summary(const RunCounts& counts, bool dryRun, bool stopped, bool createdOutput) {
  if (!json_) return;
  out_ << "{\"summary\":{\"files\":" << counts.files << ",\"failed\":" << counts.failed
       << ",\"changed\":" << counts.changed << ",\"dry_run\":" << (dryRun ? "true" : "false")
       << ",\"stopped\":" << (stopped ? "true" : "false")
       << ",\"created_output\":" << (createdOutput ? "true" : "false");
  if (style_.id3v2) out_ << ",\"id3v2_recoded\":" << counts.id3v2Recoded << ",\"id3v2_kept\":" << counts.id3v2Kept;
  out_ << "}}\n";
}

}  // namespace zorvint
