#pragma once

#include "fixfiles/DocumentItems.h"
#include "fixfiles/Progress.h"
#include "platform/FileAccess.h"
#include "platform/Path.h"

#include <string>

namespace dovrel {

constexpr size_t kItmRecordLength = 500;

// Gives the items of a document's lines their category codes and foreign
// names from CompPath\ITM.fix. True when the whole file was read;
// a file that becomes shorter during the scan ends it early, still true, with
// the items read so far applied. A missing or unreadable file raises an error
// before anything is touched. The file is opened through files.
bool ReadITM(const Path& CompPath, DocumentItems& items, const Progress& progress,
             const FileAccess& files = FileAccess());

// The last record ReadITM and ReadACT read: (length / record length) - 1,
// rounded to the nearest whole number, halves to even. Records 2 up to it are
// read; record 1 and the file's last record are not.
int64_t LastScanRecord(int64_t fileLength, size_t recordLength);

} // namespace dovrel
