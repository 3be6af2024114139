// Placeholder so the library has a source until the game flow lands.
namespace lumbrix {
const char* SaveFolderName() { return "Lumbrix_SaveData"; }
} // namespace lumbrix
