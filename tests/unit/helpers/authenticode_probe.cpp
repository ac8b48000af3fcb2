// The small program the Windows signature tests sign, spoil and start: it
// only ends with a code of its own.
int main() { return 42; }
