#pragma once

#include "platform/FileAccess.h"
#include "platform/Path.h"

namespace dovrel {

// Why a document file is not in a company folder, as the files reach it:
// the folder is not found (a served page does not look outside its folders,
// so one there is not found either), the folder holds none of the four
// document files, or it holds some of them, only not the one asked for.
enum class FolderLack { Folder, AllFiles, OneFile };

// Looks at the company folder after a document file was not found in it.
// The names are matched as the reader matches them, without regard to case.
FolderLack WhyFilesMissing(const Path& pCompPath, const FileAccess& files);

} // namespace dovrel
