#pragma once

#include "control/DocumentView.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/ReadStock.h"
#include "platform/Messages.h"
#include "platform/Path.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrel {

// The query of the control's read: the search (pSearchBy, pSearchValue; a
// line search compares the item-key or details box instead, and is held to
// the account box), the direction word, the from-date text (shorter than six
// characters: no date filter), the view's record position and reading order.
// An unknown direction, or a from-date that is no date, is an Error.
Query QueryOf(const DocumentView& view, const std::string& pSearchBy, const Variant& pSearchValue,
              const std::string& pStartFrom, const std::string& pFromDate);

// Shows what a scan came to: the document found in the view's boxes and grid,
// nothing found empties them (with KeepShown, leaves them and the record
// positions as they were), a missing file or a failure is reported in a
// message box and leaves them. The record positions move as the scan did and
// the progress bar is emptied. Returns the record number where the scan
// stopped, or 0 when the file is missing or an error was reported. A missing
// file's message gets missingDetail as its second line when there is one.
int32_t ShowScan(DocumentView& view, Messages& messages, ScanResult result,
                 const Utf8& missingDetail = Utf8());

// What a front end adds below "קבצי מסמכים לא נמצאו": the company folder,
// set apart as a left-to-right path, and whether it is not found, holds no
// document file, or lacks only fileName (code page 1255, "\IORDR.FIX"; empty
// when no one file was asked for, which gives no line then).
Utf8 MissingFilesDetail(const Path& pCompPath, std::string_view fileName, const FileAccess& files);

// The control's read: the document of row pWizFile of the document-type table
// that the query finds in the company directory, shown in the view. For the
// front ends (view.frontEnd()) a missing file's message says why.
int32_t ReadIntoView(DocumentView& view, Messages& messages, const CompanyRecord& company,
                     const Path& pCompPath, int16_t pWizFile, const std::string& pSearchBy,
                     const Variant& pSearchValue, const std::string& pStartFrom,
                     const std::string& pFromDate, const FileAccess& files);

} // namespace dovrel
