/*
 * Gives a test its own folder on disk, and reads and writes whole files as raw bytes. The folder
 * lives as long as the TempDir object, so paths taken from it are good only until then.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// A fresh folder under $TMPDIR for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X's, so it needs a buffer of its own that may be
        // changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "targetsix-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            m_path = made;
    }
    ~TempDir() {
        // The error_code overloads report failures instead of throwing, which in a destructor
        // would end the process.
        std::error_code ec;
        // Tests make files unreadable on purpose; give them back before removing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        // A folder is visited before its contents, so its rights are back before the iterator
        // steps into it.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
