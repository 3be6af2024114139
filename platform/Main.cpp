// The program's entry; the start-up steps live in the platform library so tests can drive them.
#include "platform/entry/Program.h"

int main(int argc, char** argv) {
    return lumbrix::Program::Main(argc, argv, nullptr);
}
