# Turns a text file into a C++ source defining `quillmar::<NAME>` as a std::string_view.
if(NOT NAME)
  set(NAME embeddedSkillText)
endif()
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE "${OUTPUT}" "#include <string_view>\nnamespace quillmar {\nstatic const unsigned char ${NAME}Bytes[] = {${bytes}0x00};\nextern const std::string_view ${NAME};\nconst std::string_view ${NAME}(reinterpret_cast<const char*>(${NAME}Bytes), sizeof(${NAME}Bytes) - 1);\n}\n")
