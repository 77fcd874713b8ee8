// The empty DOCX duty schedule: one table per weekday, an hours column and the duty places.
#pragma once

#include <cstdint>
#include <string>

namespace pelivo {

// Either the package's bytes, or the text of why it could not be built (`error` non-empty).
struct DutyTemplate {
  std::string docx;
  std::string error;
};

DutyTemplate dutyTemplate(std::int64_t places);

// The main part of the package alone, for the given number of places (1 to 100).
std::string dutyTemplateDocument(int places);

}  // namespace pelivo
