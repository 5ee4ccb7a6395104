/* Linked into sanitized executables only (KESTRANI_SANITIZE). Libraries stay loaded until the
 * program ends, so the leak check at exit can still name the library that made an allocation:
 * Mesa unloads its driver at eglTerminate, which would leave its leaks nameless and therefore
 * impossible to tell from ours. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
