/*
 * Gives each category its url_prefix: the site, "/zvkpt/", the category's word and "/".
 */
#include "reader/reader_app.h"

#include "settings.h"

namespace mt::reader {

ReaderApp::ReaderApp(Toolkit& toolkit) : toolkit(toolkit) {
    for (int t = 0; t < category_count; ++t) {
        categories[t].url_prefix =
            GbkText(settings::maker_site) + "/zvkpt/" + category_table[t].url_word + "/";
    }
}

}  // namespace mt::reader
