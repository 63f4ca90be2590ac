unit Lower;
interface
uses Deep;
const InLower = 1;
implementation
end.
