/*
 * Turns a folder tree into a map from path to a line of text and compares two such maps, so that a
 * test can tell what has changed in a tree. A recursive walk puts each entry's listing into its
 * line, and for a file a hash of its contents as well. The comparison then needs the two maps
 * alone: an entry counts as unchanged when its line is the same in both.
 */
#include "tests/support/FolderTree.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Handles.h"
#include "text/Utf.h"

namespace TestSupport {

namespace {

std::string Bytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FNV-1a: a change of any byte shows.
    unsigned long long hash = 14695981039346656037ull;
    // The cast keeps a byte of 0x80 or above from being sign-extended, which would flip the upper
    // bits of the hash as well.
    for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[40];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

// `below` is empty for the root and ends in a backslash further down, so that root + below + name
// is a full path and below + name the key in the tree.
void Walk(const std::wstring& root, const std::wstring& below,
          const std::vector<std::wstring>& skipped, FolderTree& tree) {
    WIN32_FIND_DATAW entry;
    Platform::FindHandle find(FindFirstFileW((root + below + L"*").c_str(), &entry));
    if (!find) return;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (below.empty() && std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        char text[160];
        std::snprintf(text, sizeof text, "attributes 0x%lx, short name \"%s\"",
                      static_cast<unsigned long>(entry.dwFileAttributes),
                      Text::Utf8(entry.cAlternateFileName).c_str());
        std::string seen = text;
        if (!folder) {
            std::snprintf(text, sizeof text, ", %lu bytes, written %08lx%08lx, bytes ",
                          static_cast<unsigned long>(entry.nFileSizeLow),
                          static_cast<unsigned long>(entry.ftLastWriteTime.dwHighDateTime),
                          static_cast<unsigned long>(entry.ftLastWriteTime.dwLowDateTime));
            seen += text + Bytes(root + below + name);
        }
        tree[below + name] = seen;
        if (folder) Walk(root, below + name + L"\\", skipped, tree);
    } while (FindNextFileW(find.get(), &entry));
}

}  // namespace

FolderTree TreeOf(const std::wstring& root, const std::vector<std::wstring>& skipped) {
    FolderTree tree;
    Walk(root, L"", skipped, tree);
    return tree;
}

std::string TreeDifferences(const FolderTree& before, const FolderTree& after) {
    std::string lines;
    for (const auto& [path, seen] : before) {
        auto now = after.find(path);
        if (now == after.end())
            lines += "gone: " + Text::Utf8(path) + "\n";
        else if (now->second != seen)
            lines += "changed: " + Text::Utf8(path) + ": " + seen + " -> " + now->second + "\n";
    }
    // The first pass finds what is gone or changed; this one reports only paths that `before`
    // lacks, so no entry is told twice.
    for (const auto& [path, seen] : after)
        if (!before.count(path)) lines += "new: " + Text::Utf8(path) + " (" + seen + ")\n";
    return lines;
}

}  // namespace TestSupport
