// The program of a layer check: the layer itself is linked whole around it.
int main() { return 0; }
