// Linked to everything the kestrani executable links, and does nothing: the time it takes to
// start and end is the floor for the app's start-up (loading and relocating the libraries).
int main() {
    return 0;
}
