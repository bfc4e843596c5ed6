# Warnings for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
option(QV_WERROR "Treat warnings as errors" OFF)
if(QV_WERROR)
    add_compile_options(-Werror)
endif()
