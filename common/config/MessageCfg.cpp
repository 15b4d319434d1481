/*
 * Picks the column of a message record that belongs to a language.
 */
#include "common/config/MessageCfg.h"

namespace tt {

// Returns a reference into this record rather than a copy, so it is valid only while the record
// exists.
const std::string& MessageCfg::GetText(SystemLanguage lang) const {
  switch (lang) {
    case SystemLanguage::French: return Fr;
    case SystemLanguage::German: return De;
    case SystemLanguage::Japanese: return Jp;
    case SystemLanguage::Portuguese: return Pt;
    case SystemLanguage::Russian: return Ru;
    case SystemLanguage::Spanish: return Es;
    case SystemLanguage::Thai: return Th;
    case SystemLanguage::ChineseSimplified: return Cn_Sc;
    case SystemLanguage::ChineseTraditional: return Cn_Tr;
    default: return Message;
  }
}

}  // namespace tt
