#include "core/Toolbox.h"

#include "core/AdIconHandler.h"
#include "core/GameManager.h"
#include "core/SoundsManager.h"
#include "save/DB.h"

void Toolbox::Awake() {
  gameManager = GetComponent<::GameManager>();
  soundManager = GetComponent<SoundsManager>();
  db = GetComponent<::DB>();
  adIconHandler = GetComponent<::AdIconHandler>();
  engine::DontDestroyOnLoad(&gameObject());
}

void Toolbox::ResetForTests() {
  gameManager = nullptr;
  soundManager = nullptr;
  db = nullptr;
  adIconHandler = nullptr;
  gameplayController = nullptr;
  hudListner = nullptr;
}
