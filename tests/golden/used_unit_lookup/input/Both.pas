unit Both;
interface
const FromPas = 1;
implementation
end.
