// The owner of the names.
const char *const kNames[] = {"ab", "cd", "ef", "gh", "ij", "kl", "mn"};
