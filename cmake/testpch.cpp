// The target whose precompiled headers the tests reuse.
int main() {
    return 0;
}
