/*
 * Turns the texts authored for one term, an array in language order or an object by language key,
 * into an entry in each language's table, after claiming the term's name.
 */
#include "packer/assets/terms.h"

#include "packer/source/content_error.h"
#include "packer/source/fields.h"

namespace gemward::packer {

std::string Terms::Add(const std::string& term, const Json& texts, std::string_view place) {
  names_.Claim("the term " + term, place);
  const Json plain = WithoutPlaces(texts);
  const JsonView view(plain);
  // An extra text fails here just as a missing one does.
  const bool hasOneEach = view.Items().size() + view.Entries().size() == languages_.size();
  for (size_t i = 0; i < languages_.size(); ++i) {
    const JsonView text = view.IsArray() ? view.At(i) : view[languages_[i].key];
    if (!hasOneEach || !text || text.json().is_structured()) {
      throw ContentError(
          place, "{} needs [English, Chinese] or {{en: , zh: }}; quote a text that has a comma", term);
    }
    languages_[i].texts[term] = ScalarText(text.json());
  }
  return ScalarText(languages_.front().texts[term]);
}

}  // namespace gemward::packer
