// Keeps the library non-empty while its folder has no units yet.
namespace { [[maybe_unused]] int placeholderUnit = 0; }
