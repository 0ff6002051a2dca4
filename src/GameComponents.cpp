namespace Kelvra {}
