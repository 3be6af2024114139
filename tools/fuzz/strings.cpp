// A string table: the language's table as the input (the default table beside it is sound), and
// the input as the default table when the language has none.
#include "engine/text/LocalizationBundle.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(lumbrix::fuzz::AsText(data, size));
    lumbrix::fuzz::MemoryFiles files;
    files.Files["Resources/values.xml"] = R"(<resources><string name="back">Back</string></resources>)";
    files.Files["Resources/values.de.xml"] = text;
    // A damaged table of the language costs it only: the default table stands in.
    {
        LocalizationBundle bundle("values", "de", files);
        if (bundle.TableLanguage().empty()) {
            Check(bundle.Strings().size() == 1 && bundle.GetString("back") == "Back",
                  "the default table does not stand in for a damaged one");
        } else {
            Check(bundle.TableLanguage() == "de", "a table of another language");
            Check(bundle.Strings().size() <= text.size(), "more strings than the table's bytes");
        }
    }
    files.Files.erase("Resources/values.de.xml");
    files.Files["Resources/values.xml"] = text;
    // A damaged default table fails the table.
    Refused<InvalidDataException>([&] { LocalizationBundle bundle("values", "fr", files); });
    return 0;
}
