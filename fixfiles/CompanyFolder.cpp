/*
 * Says why a document file was missing: the folder cannot be opened, it holds none of kDocFiles'
 * files, or it holds some of them.
 */
#include "fixfiles/CompanyFolder.h"

#include "fixfiles/DocTypes.h"

namespace dovrel {

FolderLack WhyFilesMissing(const Path& pCompPath, const FileAccess& files) {
    if (pCompPath.empty() || !files.openFolder(pCompPath))
        return FolderLack::Folder;
    // Entry 0 of kDocFiles is skipped, and any one file found means OneFile.
    for (size_t number = 1; number < kDocFiles.size(); ++number)
        if (files.fileExists(pCompPath.plus(kDocFiles[number])))
            return FolderLack::OneFile;
    return FolderLack::AllFiles;
}

} // namespace dovrel
