/*
 * Reads the accounts of ACT.fix, a file of 650-byte records, either into the accounts table or by
 * searching the file one record at a time. Each record's key, phone, details and district are cut
 * from fixed offsets. The key, details and district are put into logical order with LogicalText.
 * The phone is only trimmed, and reading-order copies of all three are kept beside them. Both
 * scans start at record 2, report progress on every fifth record and stop early when the file has
 * become shorter.
 */
#include "fixfiles/AccountsFile.h"

#include "fixfiles/ItemsFile.h"
#include "fixfiles/Progress.h"
#include "fixfiles/ReadingOrder.h"
#include "fixfiles/RecordFields.h"
#include "fixfiles/RecordFile.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <string_view>

namespace dovrel {

namespace {

constexpr size_t kAccountKeyOffset = 0, kAccountKeyWidth = 8;
constexpr size_t kPhoneOffset = 60, kPhoneWidth = 30;
constexpr size_t kDistrictOffset = 120, kDistrictWidth = 15;
constexpr size_t kDetailsOffset = 167, kDetailsWidth = 50;
constexpr int64_t kProgressEvery = 5;

// A trimmed text field, put into reading order when it holds anything.
std::string LogicalField(const unsigned char* record, size_t offset, size_t width) {
    // A blank field returns empty without being reordered; a non-blank one is trimmed again after
    // LogicalText.
    std::string_view text = Trim(Field(record, offset, width));
    if (text.empty())
        return {};
    return TrimCopy(LogicalText(text));
}

// The same field in the order people read it, for lists outside the control.
std::string ReadingField(const unsigned char* record, size_t offset, size_t width) {
    // No trimming is done here, unlike the logical fields.
    return ReadingOrderText(Field(record, offset, width));
}

std::string KeyOf(const unsigned char* record) {
    return TrimCopy(LogicalText(Field(record, kAccountKeyOffset, kAccountKeyWidth)));
}

AccountEntry EntryOf(const unsigned char* record, std::string key) {
    AccountEntry entry;
    entry.Key = std::move(key);
    // In the logical entry the phone is trimmed but not reordered.
    entry.Phone = TrimCopy(Field(record, kPhoneOffset, kPhoneWidth));
    entry.Details = LogicalField(record, kDetailsOffset, kDetailsWidth);
    entry.District = LogicalField(record, kDistrictOffset, kDistrictWidth);
    entry.readingPhone = ReadingField(record, kPhoneOffset, kPhoneWidth);
    entry.readingDetails = ReadingField(record, kDetailsOffset, kDetailsWidth);
    entry.readingDistrict = ReadingField(record, kDistrictOffset, kDistrictWidth);
    return entry;
}

// The reading entry puts reading-order text in Phone, Details and District and leaves the reading*
// fields empty.
AccountEntry ReadingEntryOf(const unsigned char* record, std::string key) {
    AccountEntry entry;
    entry.Key = std::move(key);
    entry.Phone = ReadingField(record, kPhoneOffset, kPhoneWidth);
    entry.Details = ReadingField(record, kDetailsOffset, kDetailsWidth);
    entry.District = ReadingField(record, kDistrictOffset, kDistrictWidth);
    return entry;
}

// A record with a blank key is skipped and not counted, so AccountCount matches the entries after
// entry 0.
void AddAccount(AccountsTable& table, const unsigned char* record) {
    std::string key = KeyOf(record);
    if (key.empty())
        return;
    table.Accounts.push_back(EntryOf(record, std::move(key)));
    ++table.AccountCount;
}

AccountEntry NoAccount() {
    std::string empty = FromUtf8(Utf8("ריק"));
    // The placeholder has an empty key and the same converted word in all six other fields.
    return AccountEntry{"", empty, empty, empty, empty, empty, empty};
}

} // namespace

bool ReadACT(const Path& CompPath, AccountsTable& table, const Progress& progress,
             const FileAccess& files) {
    // The file is opened before the table is cleared, so a missing or unreadable file leaves the
    // table as it was.
    RecordFile file(files, ResolvePath(CompPath.plus("\\ACT.fix")), kActRecordLength);
    int64_t last = LastScanRecord(file.length(), kActRecordLength);
    ProgressEnds ends(progress);
    table.AccountCount = 0;
    // The table is reset to its single empty entry 0 before the scan.
    table.Accounts.assign(1, AccountEntry{});
    for (int64_t n = 2; n <= last; ++n) {
        const unsigned char* record = file.record(n);
        if (record == nullptr)
            break; // the file has become shorter; the accounts read so far hold
        AddAccount(table, record);
        // For example, with last 12, progress is told (5, 12) and (10, 12).
        if (n % kProgressEvery == 0 && progress)
            progress(n, last);
    }
    // The table is marked loaded even when the scan ended early.
    table.AccountsLoaded = true;
    return true;
}

AccountEntry FindAccount(const AccountsTable& table, const std::string& key) {
    // The count is bounded by both AccountCount, a negative count counting as 0, and the entries
    // after entry 0. With AccountCount 5 and three entries, only entries 1 and 2 are searched.
    auto count = std::min<size_t>(static_cast<size_t>(std::max(table.AccountCount, 0)),
                                  table.Accounts.empty() ? 0 : table.Accounts.size() - 1);
    // The first matching key wins; later duplicates are never reached.
    for (size_t i = 1; i <= count; ++i)
        if (EqualsNoCase(table.Accounts[i].Key, key))
            return table.Accounts[i];
    return NoAccount();
}

AccountEntry FindAccountInFile(const Path& CompPath, const std::string& key,
                               const Progress& progress, TextOrder order, const FileAccess& files) {
    RecordFile file(files, ResolvePath(CompPath.plus("\\ACT.fix")), kActRecordLength);
    int64_t last = LastScanRecord(file.length(), kActRecordLength);
    ProgressEnds ends(progress);
    for (int64_t n = 2; n <= last; ++n) {
        const unsigned char* record = file.record(n);
        if (record == nullptr)
            break;
        // A blank key never matches, not even an empty search key.
        if (std::string found = KeyOf(record); !found.empty() && EqualsNoCase(found, key))
            return order == TextOrder::Reading ? ReadingEntryOf(record, std::move(found))
                                               : EntryOf(record, std::move(found));
        if (n % kProgressEvery == 0 && progress)
            progress(n, last);
    }
    return NoAccount();
}

} // namespace dovrel
