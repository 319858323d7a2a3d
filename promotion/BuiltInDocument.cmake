# The built-in promotion document: content/promotion/Data.xml is enciphered from Data.plain.xml by the
# game's own `promo encrypt` at build time, so the two cannot drift. The pass phrase is the setting in
# content/settings/promotion.json; it goes to the tool in a file of the build tree, never on a command line.
set(PROMO_PLAIN ${CMAKE_SOURCE_DIR}/content/promotion/Data.plain.xml)
set(PROMO_DOCUMENT ${CMAKE_SOURCE_DIR}/content/promotion/Data.xml)
set(PROMO_SETTINGS ${CMAKE_SOURCE_DIR}/content/settings/promotion.json)
set(PROMO_PASSPHRASE_FILE ${CMAKE_BINARY_DIR}/promotion/passphrase)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROMO_SETTINGS})
file(READ ${PROMO_SETTINGS} promo_settings)
string(JSON promo_passphrase GET "${promo_settings}" passPhrase)
file(CONFIGURE OUTPUT ${PROMO_PASSPHRASE_FILE} CONTENT "${promo_passphrase}")
unset(promo_passphrase)
unset(promo_settings)
add_custom_command(OUTPUT ${PROMO_DOCUMENT}
  COMMAND stuntdrive promo encrypt ${PROMO_PLAIN} ${PROMO_DOCUMENT} --passphrase-file ${PROMO_PASSPHRASE_FILE}
  DEPENDS stuntdrive ${PROMO_PLAIN} ${PROMO_PASSPHRASE_FILE}
  COMMENT "Enciphering the built-in promotion document"
  VERBATIM)
add_custom_target(promo_document ALL DEPENDS ${PROMO_DOCUMENT})
