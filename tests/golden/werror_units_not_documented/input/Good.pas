unit Good;

interface

const
  {* The answer. }
  Answer = 42;

implementation

end.
