// Linked from every core library; core_links_test reads what this program needs to run.
int main() { return 0; }
