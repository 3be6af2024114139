// The main of the test programs that link no game library.
#include "tests/support/TestMain.h"

int main(int argc, char** argv) {
    return lumbrix::test::RunTests(argc, argv);
}
