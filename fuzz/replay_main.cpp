// Replays fuzz inputs without libFuzzer: every regular file of the directories (or the files)
// named on the command line goes once through the target's LLVMFuzzerTestOneInput, in name
// order. A failed check aborts, which fails the test that runs this. A path that does not exist
// counts as empty, since git keeps no empty folder for a target without regressions yet.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsUnder(const fs::path& path) {
    std::vector<fs::path> inputs;
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        inputs.push_back(path);
    } else if (fs::is_directory(path, error)) {
        for (const auto& entry : fs::directory_iterator(path)) {
            // Dot files are notes for people (a .gitkeep), not inputs.
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.')) {
                inputs.push_back(entry.path());
            }
        }
        std::sort(inputs.begin(), inputs.end());
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& input : InputsUnder(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            if (!file.good() && !file.eof()) {
                std::cerr << "cannot read " << input << '\n';
                return 1;
            }
            std::cerr << "replaying " << input.string() << '\n';
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++replayed;
        }
    }
    // An empty run would pass while replaying nothing, e.g. after a corpus folder moved.
    if (replayed == 0) {
        std::cerr << "no inputs found\n";
        return 1;
    }
    std::cerr << "replayed " << replayed << " inputs\n";
    return 0;
}
