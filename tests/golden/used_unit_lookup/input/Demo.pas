unit Demo;
interface
const WrongUnit = 1;
implementation
end.
