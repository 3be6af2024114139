// The main of the test programs over the game: its kinds are registered first, as the program's are.
#include "game/Kinds.h"
#include "tests/support/TestMain.h"

int main(int argc, char** argv) {
    lumbrix::RegisterKinds();
    return lumbrix::test::RunTests(argc, argv);
}
