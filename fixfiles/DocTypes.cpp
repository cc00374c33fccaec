#include "fixfiles/DocTypes.h"

#include "platform/Encoding.h"

namespace dovrel {

namespace {

// What the readers rely on: a code fits the one byte a record stores it in;
// code 0 and an empty title mark an empty row, so a filled row has neither; no
// code has two rows, since only the first would ever be found; every row
// names one of the files.
constexpr bool WellFormed() {
    for (size_t row = 0; row < kDocTypes.size(); ++row) {
        const DocType& type = kDocTypes[row];
        if (type.code < 1 || type.code > 255 || type.fileNumber < 1 ||
            static_cast<size_t>(type.fileNumber) >= kDocFiles.size() || type.hebrewTitle.empty() ||
            type.englishTitle.empty())
            return false;
        for (size_t earlier = 0; earlier < row; ++earlier)
            if (kDocTypes[earlier].code == type.code)
                return false;
    }
    return true;
}
static_assert(WellFormed());

} // namespace

const DocTypeTable& FixedDocTypes() {
    // The titles are converted once; a function-local static is made once
    // even when several threads ask for it first at the same time.
    static const DocTypeTable table = [] {
        DocTypeTable rows{};
        for (size_t row = 0; row < kDocTypes.size(); ++row) {
            const DocType& type = kDocTypes[row];
            rows[row] = {type.code, FromUtf8(Utf8(type.hebrewTitle)),
                         std::string(type.englishTitle), type.fileNumber};
        }
        return rows;
    }();
    return table;
}

const DocFileTable& FixedDocFiles() {
    static const DocFileTable files = [] {
        DocFileTable names;
        for (size_t number = 0; number < kDocFiles.size(); ++number)
            names[number] = std::string(kDocFiles[number]);
        return names;
    }();
    return files;
}

void InitDocTypes(DocTypeTable& docTypes, DocFileTable& docFiles) {
    docFiles = FixedDocFiles();
    docTypes = FixedDocTypes();
}

int16_t DocTypeIndex(const DocTypeTable& docTypes, int16_t code) {
    for (int16_t row = 0; row < kFilledDocTypes; ++row) {
        if (docTypes[row].code == code) {
            return row;
        }
    }
    return 0;
}

} // namespace dovrel
