// build-netinfo: runs the network description builder in the working directory. Prints every
// message of the run, one a line; exits 0 when the three files were written, 1 when a model
// has no description, 2 with the reason on stderr when a file could not be read or written.
#include "BuildNetWorkInfo.h"

#include <exception>
#include <iostream>

namespace {

class ConsoleParent : public BuildParent {
public:
    void PutMesg(const std::string& text) override { std::cout << text << '\n'; }
};

} // namespace

int main()
{
    ConsoleParent parent;
    try {
        return BuildNetWorkInfo().run(parent) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return 2;
    }
}
