// Prints what TagLib reads of a file's ID3v2 tag, one line per frame:
// the version first, then "ID<TAB>encoding<TAB>text" for text and comment
// frames (the strings of a frame joined with "; "), "ID<TAB>-<TAB>bytes" for
// the others. For the differential test of the ID3v2 rewrite.

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: taglib_id3v2_dump FILE\n";
    return 2;
  }
  TagLib::MPEG::File file(argv[1], false);
  if (!file.isValid()) return 1;
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
  if (!tag) {
    std::cout << "none\n";
    return 0;
  }
  std::cout << "2." << tag->header()->majorVersion() << '\n';
  for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
    const std::string id(frame->frameID().data(), frame->frameID().size());
    if (auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame)) {
      std::cout << id << '\t' << text->textEncoding() << '\t' << text->fieldList().toString("; ").to8Bit(true) << '\n';
    } else if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
      std::cout << id << '\t' << comment->textEncoding() << '\t' << comment->text().to8Bit(true) << '\n';
    } else {
      std::cout << id << "\t-\t" << frame->render().size() << '\n';
    }
  }
  return 0;
}
