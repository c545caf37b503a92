// Process entry. Filled in with the serve mode.
int main() { return 0; }
